# Every third-party library, found once and exposed as a target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG QUIET)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(STB IMPORTED_TARGET stb)
find_package(CURL QUIET)
find_package(GTest QUIET)
find_package(benchmark QUIET)

# Dear ImGui ships as a static archive whose backends need SDL2, stb and freetype;
# an imported STATIC target keeps the link order right under --as-needed.
pkg_check_modules(IMGUI_PC QUIET imgui)
find_library(IMGUI_ARCHIVE NAMES libimgui.a imgui)
if(IMGUI_PC_FOUND AND IMGUI_ARCHIVE)
  pkg_get_variable(IMGUI_INCLUDEDIR imgui includedir)
  add_library(zelvan_imgui STATIC IMPORTED GLOBAL)
  set_target_properties(zelvan_imgui PROPERTIES
    IMPORTED_LOCATION ${IMGUI_ARCHIVE}
    INTERFACE_INCLUDE_DIRECTORIES "${IMGUI_INCLUDEDIR};${IMGUI_INCLUDEDIR}/backends"
    INTERFACE_LINK_LIBRARIES "stb;SDL2::SDL2;freetype;dl")
endif()

# Recast/Detour ship headers under recastnavigation/ and no CMake or pkg-config file.
# Only engine/nav/detour includes them; poly refs stay 32-bit and the query filter
# non-virtual, the library's defaults (DT_POLYREF64 / DT_VIRTUAL_QUERYFILTER unset).
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_LIBRARY Recast)
find_library(DETOUR_LIBRARY Detour)
if(RECAST_INCLUDE_DIR AND RECAST_LIBRARY AND DETOUR_LIBRARY)
  add_library(zelvan_recast INTERFACE IMPORTED GLOBAL)
  set_target_properties(zelvan_recast PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${DETOUR_LIBRARY};${RECAST_LIBRARY}")
else()
  message(FATAL_ERROR "Recast/Detour not found (Debian: librecast-dev, see scripts/deps.sh)")
endif()
