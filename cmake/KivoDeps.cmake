# Third-party libraries as imported interface targets, so that each layer
# names only what it really uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Debian's wx package ships no CMake config: wrap wx-config's answers.
find_package(wxWidgets REQUIRED COMPONENTS base)
add_library(kivo_wx_base INTERFACE)
target_include_directories(kivo_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kivo_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(kivo_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(kivo_wx_base INTERFACE ${wxWidgets_LIBRARIES})

find_package(wxWidgets REQUIRED COMPONENTS core base)
add_library(kivo_wx_gui INTERFACE)
target_include_directories(kivo_wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kivo_wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(kivo_wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(kivo_wx_gui INTERFACE ${wxWidgets_LIBRARIES})

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# Wayland sessions: the compositor asked for layer surfaces before the
# toolkit starts, and the windows made such surfaces.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(GTK_LAYER_SHELL REQUIRED IMPORTED_TARGET gtk-layer-shell-0)
pkg_check_modules(XTST IMPORTED_TARGET xtst)
pkg_check_modules(XEXT IMPORTED_TARGET xext)
# Redraws as the X server sees them (the tick's tests and bench/).
pkg_check_modules(XDAMAGE REQUIRED IMPORTED_TARGET xdamage)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# Weekday and month names of the clock face without generated C locales.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)

find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(kivo_tinyxml INTERFACE)
target_include_directories(kivo_tinyxml SYSTEM INTERFACE ${TINYXML_INCLUDE_DIR})
# Debian builds TinyXML with its STL interface; the headers must agree.
target_compile_definitions(kivo_tinyxml INTERFACE TIXML_USE_STL)
target_link_libraries(kivo_tinyxml INTERFACE ${TINYXML_LIBRARY})
