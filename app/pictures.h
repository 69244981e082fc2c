// Where the program's two pictures are read from.
#pragma once

#include <string>

// The file to read the picture `name` ("background.bmp", "r.bmp") from: the
// working folder's "Pictures\NAME" as the program has always read it; where
// that is not there (no such file, or no folder on the way), the one beside
// the program's executable (the build folder's Pictures/), then the one in
// its installed data folder (share/gas/Pictures beside the executable's
// bin/, so that an installation moved elsewhere still finds its own). Where
// none is there, the working folder's, whose absence the program then reports.
std::string PicturePath(const char* name);
