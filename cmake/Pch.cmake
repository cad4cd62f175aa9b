# Precompiled headers: the standard library, nlohmann/json and GoogleTest are most of
# what every unit parses, so each is parsed once per build instead of once per unit.
# Project headers stay out: editing one rebuilds only its includers, and a header that
# forgets an include of its own still fails (the check_headers target compiles each
# header alone, without these).
#
# GCC takes a precompiled header only when the flags that shape it match (-fPIC vs
# -fPIE, -Wpedantic, the debug level, the macros it reads), so there is one per kind
# of target, each built once by a small target of the same flags and reused by all the
# others of that kind (REUSE_FROM). -Winvalid-pch under -Werror fails the build when
# one is refused instead of quietly parsing everything again.
option(ZELVAN_PCH "Precompile the heavy third-party headers" ON)

set(ZELVAN_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
  <set> <span> <sstream> <string> <string_view> <thread> <tuple> <type_traits> <typeindex>
  <unordered_map> <unordered_set> <utility> <variant> <vector>
  <nlohmann/json.hpp>)

# zelvan_pch_producer(NAME target KIND lib|exe|test): the target that builds the
# precompiled header of that kind.
function(zelvan_pch_producer)
  cmake_parse_arguments(P "" "NAME;KIND" "" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${P_NAME}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// builds the precompiled header\n")
  endif()
  add_library(${P_NAME} OBJECT ${source})
  target_link_libraries(${P_NAME} PRIVATE nlohmann_json::nlohmann_json)
  set(headers ${ZELVAN_PCH_HEADERS})
  if(P_KIND STREQUAL "test")
    target_link_libraries(${P_NAME} PRIVATE GTest::gtest)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(NOT P_KIND STREQUAL "lib")
    # Executables compile with -fPIE, which a -fPIC header does not serve.
    set_target_properties(${P_NAME} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${P_NAME} PRIVATE -fPIE)
  endif()
  zelvan_warnings(${P_NAME})
  target_precompile_headers(${P_NAME} PRIVATE ${headers})
endfunction()

if(ZELVAN_PCH)
  zelvan_pch_producer(NAME zelvan_pch_lib KIND lib)
  zelvan_pch_producer(NAME zelvan_pch_exe KIND exe)
  if(ZELVAN_TESTS AND TARGET GTest::gtest)
    zelvan_pch_producer(NAME zelvan_pch_test KIND test)
  endif()
endif()

# zelvan_use_pch(target KIND lib|exe|test): TARGET compiles with the precompiled header
# of that kind; it must carry zelvan_warnings like the producer.
function(zelvan_use_pch target)
  cmake_parse_arguments(U "" "KIND" "" ${ARGN})
  if(TARGET zelvan_pch_${U_KIND})
    target_precompile_headers(${target} REUSE_FROM zelvan_pch_${U_KIND})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 does not carry #pragma GCC diagnostic through a precompiled header, and
      # libstdc++'s char_traits.h uses it to silence these three on std::string's
      # inlined memcpy (false alarms such as on `s.substr(0, n) + "..."`).
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
  endif()
endfunction()
