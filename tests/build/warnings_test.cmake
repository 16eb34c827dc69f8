# A user who builds the program (run.sh's preset, or a plain configure) on
# a newer compiler must not be stopped by a warning it brings; the builds
# of developers and CI stop on every one. Each is configured afresh and its
# compile commands are read: -Werror in every one of them, or in none.
cmake_minimum_required(VERSION 3.25)

# name | the configure's arguments, comma-separated | whether a warning stops it
set(cases
  "program|--preset,program|OFF"
  "plain|-G,Ninja,-DBUILD_TESTING=OFF|OFF"
  "default|--preset,default|ON"
  "asan|--preset,asan|ON"
  "fuzz|--preset,fuzz|ON")

set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  list(GET fields 2 stops)
  string(REPLACE "," ";" arguments "${arguments}")
  set(dir "${SCRATCH_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${dir}" ${arguments}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    list(APPEND failed "${name}: the configure failed: ${errors}")
    continue()
  endif()
  file(STRINGS "${dir}/compile_commands.json" commands REGEX "\"command\":")
  list(LENGTH commands total)
  list(FILTER commands INCLUDE REGEX " -Werror( |\")")
  list(LENGTH commands strict)
  if(total EQUAL 0)
    list(APPEND failed "${name}: no compile commands")
  elseif(stops AND NOT strict EQUAL total)
    list(APPEND failed "${name}: ${strict} of ${total} compiles stop on a warning, not all")
  elseif(NOT stops AND NOT strict EQUAL 0)
    list(APPEND failed "${name}: ${strict} of ${total} compiles stop on a warning")
  endif()
  file(REMOVE_RECURSE "${dir}")
endforeach()

if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
message(STATUS "a warning stops the developer builds and no user build")
