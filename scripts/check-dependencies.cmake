# Fails when a file includes a header of a target it does not declare. The rules come from the build:
# every target made by est03_library() is written to a rules file when CMake configures (its folder, its
# sources, its PUBLIC_DEPS, PRIVATE_DEPS and INTERNALS; tests/headers/CMakeLists.txt), so the check follows
# the CMakeLists.txt files and no list is kept by hand. For each include of each source it finds the file
# the compiler would open (beside the including file, then the target's own folder and the private paths
# it was granted, then src/ and the project root) and the target whose sources hold that file, and asks:
#   * a file of the target itself: fine;
#   * a detail/ header of another target: only with that target under INTERNALS;
#   * a public header of another target: that target is declared; in a public header of a library (a
#     header outside its detail/, which its readers include) it is declared PUBLIC_DEPS, because the
#     include is passed on to every reader.
# It also fails when a source below src/, host/ or tools/ belongs to no target, or to two (compiled twice).
# Usage: cmake -DRULES=<build>/tests/headers/dependency_rules.cmake -P scripts/check-dependencies.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT RULES)
  message(FATAL_ERROR "say -DRULES=<the rules file the build wrote>")
endif()
include(${RULES})

set(failures 0)
function(fail)
  string(JOIN "" text ${ARGV})
  message("${text}")
  math(EXPR n "${failures} + 1")
  set(failures ${n} PARENT_SCOPE)
endfunction()
function(shown path out)
  cmake_path(IS_PREFIX EST03_ROOT ${path} NORMALIZE inside)
  if(inside)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${EST03_ROOT})
  endif()
  set(${out} ${path} PARENT_SCOPE)
endfunction()

# Who owns each file.
foreach(target ${EST03_TARGETS})
  foreach(file ${${target}_SOURCES})
    if(DEFINED "owner_of${file}")
      shown(${file} file_shown)
      fail("${file_shown}: compiled twice, in ${owner_of${file}} and in ${target}")
    else()
      set("owner_of${file}" ${target})
    endif()
  endforeach()
endforeach()
foreach(folder ${EST03_OWNED_FOLDERS})
  file(GLOB_RECURSE files ${EST03_ROOT}/${folder}/*.h ${EST03_ROOT}/${folder}/*.cpp ${EST03_ROOT}/${folder}/*.c)
  foreach(file ${files})
    if(NOT DEFINED "owner_of${file}")
      shown(${file} file_shown)
      fail("${file_shown}: belongs to no target (a source is part of the target of its folder, est03_library)")
    endif()
  endforeach()
endforeach()

foreach(target ${EST03_TARGETS})
  set(folder ${${target}_FOLDER})
  set(search ${folder})
  foreach(granted ${${target}_INTERNALS})
    list(APPEND search ${${granted}_FOLDER})
  endforeach()
  list(APPEND search ${EST03_ROOT}/src ${EST03_ROOT})
  set(declared ${${target}_PUBLIC_DEPS} ${${target}_PRIVATE_DEPS} ${${target}_INTERNALS})
  foreach(file ${${target}_SOURCES})
    # A public header of a library: a header outside its detail/, which its readers include.
    set(public_header OFF)
    if(file MATCHES "\\.h$" AND NOT ${target}_KIND MATCHES "^(EXECUTABLE|SHARED)$")
      cmake_path(IS_PREFIX folder ${file} NORMALIZE below_folder)
      string(FIND "${file}" "${folder}/detail/" at)
      if(NOT below_folder OR NOT at EQUAL 0)
        set(public_header ON)
      endif()
    endif()
    cmake_path(GET file PARENT_PATH beside)
    shown(${file} file_shown)
    # One list item per line, whatever the line holds (a ';', a backslash, '[' or ']' would split or join items).
    file(READ ${file} text)
    string(REGEX REPLACE "[];[\\]" "_" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(spelled ${CMAKE_MATCH_2})
      set(candidates)
      if(CMAKE_MATCH_1 STREQUAL "\"")
        list(APPEND candidates ${beside})
      endif()
      list(APPEND candidates ${search})
      set(included)
      foreach(base ${candidates})
        if(EXISTS ${base}/${spelled} AND NOT IS_DIRECTORY ${base}/${spelled})
          cmake_path(SET included NORMALIZE ${base}/${spelled})
          break()
        endif()
      endforeach()
      # Not a file of the tree (the standard library, Qt, SQLite, a file the build generates): not ours
      # to judge. A file of the tree that no target owns was named above.
      if(NOT included OR NOT DEFINED "owner_of${included}")
        continue()
      endif()
      set(owner ${owner_of${included}})
      if(owner STREQUAL target)
        continue()
      endif()
      string(FIND "${included}" "${${owner}_FOLDER}/detail/" at)
      if(at EQUAL 0)
        if(NOT owner IN_LIST ${target}_INTERNALS)
          fail("${file_shown}:${number}: includes \"${spelled}\", an internal header of ${owner}, which ${target} "
               "is not granted (INTERNALS ${owner}): include its public header instead")
        endif()
      elseif(NOT owner IN_LIST declared)
        fail("${file_shown}:${number}: includes \"${spelled}\" of ${owner}, which ${target} does not declare "
             "(add it to PUBLIC_DEPS or PRIVATE_DEPS of ${target})")
      elseif(public_header AND NOT owner IN_LIST ${target}_PUBLIC_DEPS)
        fail("${file_shown}:${number}: the public header includes \"${spelled}\" of ${owner}, which ${target} "
             "declares only as PRIVATE_DEPS (its readers get the include too: make ${owner} PUBLIC_DEPS, or "
             "move the include into a source)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "check-dependencies: ${failures} include(s) above cross a boundary the CMakeLists.txt "
                      "files do not declare")
endif()
list(LENGTH EST03_TARGETS count)
message("check-dependencies: every include of ${count} targets is declared")
