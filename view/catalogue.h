// The catalogues' texts as the build compiles them from po/*.po (po/catalogue.py):
// per language, its code, its name in itself, and its messages.
#pragma once

// A message: its English text (the id in the catalogues; a context, where it
// has one, before it and a byte 4) and its translation.
struct catalogue_message_t {
    const char* english;
    const char* translation;
};

// One language's catalogue; its messages in the byte order of their English texts.
struct catalogue_language_t {
    const char* code;
    const char* name;
    const catalogue_message_t* messages;
    int count;
};

// The languages of po/LINGUAS, in its order.
extern const catalogue_language_t kCatalogueLanguages[];
extern const int kCatalogueLanguageCount;
