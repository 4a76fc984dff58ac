# Catches an include check that lets a header of the repository through when it is written in
# angle brackets, or that refuses the system's and the libraries' headers there, and one that lets
# either screen include the other or the shared removal folder include a screen. Each case is a
# repository of one source file, made in a temporary folder and checked on its own.
#   cmake -DCHECK_SCRIPT=<cmake/CheckLayers.cmake> -P CheckLayersCases.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT CHECK_SCRIPT)
    message(FATAL_ERROR "CheckLayersCases.cmake needs -DCHECK_SCRIPT=<CheckLayers.cmake>")
endif()

# expected|source file|its include line
set(cases
    "refused|platform/foundation/Up.cpp|#include <platform/filesystem/DirectoryWalker.h>"
    "refused|platform/foundation/Up.cpp|#include \"platform/filesystem/DirectoryWalker.h\""
    "refused|services/Up.cpp|#include <windows/EUWindow.h>"
    "refused|controls/sub/Up.h|  #  include  <platform/backend/Backend.h>"
    "refused|services/Up.cpp|#include <tests/support/Fixture.h>"
    "refused|services/Up.cpp|#include <SDL.h>"
    "refused|appsManager/Side.cpp|#include \"languages/ZRTreeNode.h\""
    "refused|languages/Side.cpp|#include \"appsManager/AMAppItem.h\""
    "refused|removal/Up.cpp|#include \"appsManager/AMAppItem.h\""
    "allowed|platform/filesystem/Down.cpp|#include <platform/foundation/NSString.h>"
    "allowed|platform/coreservices/Down.cpp|#include <platform/filesystem/DirectoryWalker.h>"
    "allowed|shell/Down.cpp|#include <platform/backend/Backend.h>"
    "allowed|appsManager/Down.cpp|#include \"removal/AMDeleteEngine.h\""
    "allowed|languages/Down.cpp|#include \"removal/AMDeleteEngine.h\""
    "allowed|shell/Down.cpp|#include \"appsManager/AMAppItem.h\""
    "allowed|shell/Down.cpp|#include \"languages/ZRTreeNode.h\""
    "allowed|services/Down.cpp|#include <sys/stat.h>"
    "allowed|services/Down.cpp|#include <vector>"
    "allowed|platform/backend/Down.cpp|#include <SDL.h>")

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE scratch OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE made)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "no temporary folder")
endif()

set(wrong "")
set(index 0)
foreach(entry IN LISTS cases)
    math(EXPR index "${index} + 1")
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 expected)
    list(GET fields 1 source)
    list(GET fields 2 line)
    set(repository ${scratch}/case${index})
    # A header of the repository that lies in no folder of the layer table.
    file(WRITE ${repository}/tests/support/Fixture.h "#pragma once\n")
    file(WRITE ${repository}/${source} "${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${repository} -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "allowed" AND NOT result EQUAL 0)
        string(APPEND wrong "refused ${source}: ${line}\n${output}\n")
    elseif(expected STREQUAL "refused")
        # The report names the source (cmake folds the line that follows it).
        string(FIND "${output}" "${source}: " named)
        if(result EQUAL 0 OR named EQUAL -1)
            string(APPEND wrong "let through ${source}: ${line}\n${output}\n")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE ${scratch})

if(wrong)
    message(FATAL_ERROR "The include check judged wrongly:\n${wrong}")
endif()
