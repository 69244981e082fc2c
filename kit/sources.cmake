# The kit's sources, by room; every build of the program (the desktop's, the
# page's, the fuzzer's) takes its lists from here.
#
#   core/        what every build shares: the canvas's shapes, text, the
#                console, input, pictures, the window's life
#   desktop/     what the desktop's two backends share: text through Pango,
#                standard output captured through stdio
#   backends/    backend.h, what a backend supplies, and one folder per backend
set(KIT_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB KIT_CORE_SOURCES CONFIGURE_DEPENDS ${KIT_DIR}/core/*.cpp)
set(KIT_DESKTOP_SOURCES ${KIT_DIR}/desktop/text_pango.cpp)
set(KIT_WINDOW_PARTS_SOURCES ${KIT_DIR}/backends/window/screen_fit.cpp ${KIT_DIR}/backends/window/sdl_input.cpp
  ${KIT_DIR}/backends/window/request_slot.cpp)
set(KIT_WINDOW_SOURCES ${KIT_DIR}/backends/window/sdl_window.cpp ${KIT_DIR}/backends/window/x11_guard.cpp)
set(KIT_HEADLESS_SOURCES ${KIT_DIR}/backends/headless/headless.cpp)
set(KIT_PNG_CAIRO_SOURCES ${KIT_DIR}/backends/headless/png_cairo.cpp)
set(KIT_PNG_STORED_SOURCES ${KIT_DIR}/backends/headless/png_stored.cpp)
set(KIT_PAGE_SOURCES ${KIT_DIR}/backends/page/page.cpp)
set(KIT_PAGE_TEXT_SOURCES ${KIT_DIR}/backends/page/text_browser.cpp)
set(KIT_PAGE_LIBRARY ${KIT_DIR}/backends/page/library_kit.js)
