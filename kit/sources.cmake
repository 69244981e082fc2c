# The kit's sources, by room; every build of the program (the desktop's, the
# page's, the fuzzer's) takes its lists from here. The rooms, bottom first;
# each includes only rooms below it (docs/kit.md; the `layers` test holds it):
#
#   tx.h         the program's side of the kit (with window_mode.h,
#                whole_file.h, played_input.h and description.h)
#   base/        the types every room shares: a surface, its pixels' order,
#                boxes of pixels, the rounding of coordinates
#   pixel_loops/ the fast pixel loops beside their plain twins, a file per
#                vector level
#   frame/       a frame's pixels: the canvas's buffer, its tiles, the
#                backdrop, the swap and the changed boxes
#   core/        what every build shares: the canvas's shapes, text, the
#                console, input, pictures, the window's life; backend.h, what
#                the platform and the backend supply
#   desktop/     the desktop's platform, which its two backends share: text
#                through Pango, standard output captured through stdio, files
#                flushed by fsync
#   page/        the page's platform, which the page and the recorder under
#                node share: the browser's text, standard output captured by
#                the page's JavaScript, files in memory
#   backends/    one folder per backend: window/, headless/, page/
set(KIT_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB KIT_CORE_SOURCES CONFIGURE_DEPENDS ${KIT_DIR}/base/*.cpp ${KIT_DIR}/core/*.cpp)
list(APPEND KIT_CORE_SOURCES ${KIT_DIR}/frame/frame_pixels.cpp)

# The pixel loops: the plain ones and the chooser everywhere, and the wide
# ones of the levels the processor family has, each file compiled for its own
# level (the page's build adds -msimd128 to all of the kit).
set(KIT_PIXEL_LOOPS_DIR ${KIT_DIR}/pixel_loops)
set(KIT_PIXEL_LOOPS_SOURCES ${KIT_PIXEL_LOOPS_DIR}/plain.cpp ${KIT_PIXEL_LOOPS_DIR}/levels.cpp)
if(EMSCRIPTEN)
  list(APPEND KIT_PIXEL_LOOPS_SOURCES ${KIT_PIXEL_LOOPS_DIR}/wide_simd128.cpp)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND KIT_PIXEL_LOOPS_SOURCES ${KIT_PIXEL_LOOPS_DIR}/wide_sse2.cpp ${KIT_PIXEL_LOOPS_DIR}/wide_avx2.cpp
       ${KIT_PIXEL_LOOPS_DIR}/wide_avx512.cpp)
  set_source_files_properties(${KIT_PIXEL_LOOPS_DIR}/wide_avx2.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
  set_source_files_properties(${KIT_PIXEL_LOOPS_DIR}/wide_avx512.cpp PROPERTIES COMPILE_OPTIONS -march=x86-64-v4)
endif()
list(APPEND KIT_CORE_SOURCES ${KIT_PIXEL_LOOPS_SOURCES})
set(KIT_DESKTOP_SOURCES ${KIT_DIR}/desktop/text_pango.cpp ${KIT_DIR}/desktop/console_stdio.cpp
    ${KIT_DIR}/desktop/files.cpp)
set(KIT_WINDOW_PARTS_SOURCES ${KIT_DIR}/backends/window/screen_fit.cpp ${KIT_DIR}/backends/window/sdl_input.cpp
    ${KIT_DIR}/backends/window/request_slot.cpp ${KIT_DIR}/backends/window/message_lines.cpp)
set(KIT_WINDOW_SOURCES ${KIT_DIR}/backends/window/sdl_platform.cpp ${KIT_DIR}/backends/window/sdl_presenter.cpp
    ${KIT_DIR}/backends/window/x11_guard.cpp)
set(KIT_HEADLESS_SOURCES ${KIT_DIR}/backends/headless/headless.cpp)
set(KIT_PNG_CAIRO_SOURCES ${KIT_DIR}/backends/headless/png_cairo.cpp)
set(KIT_PNG_STORED_SOURCES ${KIT_DIR}/backends/headless/png_stored.cpp)
set(KIT_PAGE_SOURCES ${KIT_DIR}/backends/page/page.cpp)
# What every build for the browser or node takes from the page: its text
# engine, its capture of standard output and its files.
set(KIT_PAGE_PLATFORM_SOURCES ${KIT_DIR}/page/text_browser.cpp ${KIT_DIR}/page/console_capture.cpp
    ${KIT_DIR}/page/files.cpp)
# The imports of both in the page's JavaScript, linked into every build for the
# browser or node.
set(KIT_PAGE_LIBRARY ${KIT_DIR}/page/library_kit.js)
