# Unity build: each target compiles its sources in batches, one unit per batch, so
# the headers they share (the engine's, Bullet's, GoogleTest's) are parsed and the
# templates they instantiate compiled once per batch instead of once per file.
# An edit recompiles its whole batch; the debug preset keeps one unit per file.
#
# In a batch the files share one translation unit: two files of a target may not
# both define the same name in an anonymous namespace (or a static function). Give
# such helpers distinct names, or list the file below.
option(ZELVAN_UNITY "Compile each target's sources in batches" OFF)
set(ZELVAN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
if(ZELVAN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZELVAN_UNITY_BATCH})
endif()

# Files compiled on their own even in a unity build: their anonymous-namespace
# helpers share names with a neighbour's. Paths from the source root; the folder is
# the one whose CMakeLists.txt makes the target.
set(ZELVAN_UNITY_ALONE
  "app|app/AutoplayReport.cpp"
  "engine|engine/physics/components/Rigidbody.cpp"
  "game|game/level_end/WinObjectHandler.cpp"
  "tools/author|tools/author/ContentCheck.cpp"
  "tests|tests/engine/nav/NavMeshCacheTest.cpp"
  "tests|tests/engine/paths/PathCreatorTest.cpp"
  "tests|tests/engine/physics/PhysicsWorldTest.cpp")

# Every folder the configuration added (tests/ only with ZELVAN_TESTS, and so on).
function(zelvan_added_dirs dir out)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all ${subdirs})
  foreach(sub ${subdirs})
    zelvan_added_dirs(${sub} nested)
    list(APPEND all ${nested})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(zelvan_unity_exclusions)
  if(NOT ZELVAN_UNITY)
    return()
  endif()
  zelvan_added_dirs(${CMAKE_SOURCE_DIR} added)
  foreach(entry ${ZELVAN_UNITY_ALONE})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 dir)
    list(GET parts 1 file)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${file} AND ${CMAKE_SOURCE_DIR}/${dir} IN_LIST added)
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
