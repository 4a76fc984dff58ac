# Refuses an include that runs up the house: every "#include" of a file in a folder of the layer
# table must name a header of its own folder or of a folder that its row allows (in quotes and in
# angle brackets alike), and a third-party header only where its row names that library. Prints
# each offending line with the rule it breaks and fails.
#   cmake -DSOURCE_DIR=<repository> [-DSTAMP=<file touched on success>] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<repository>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)

# The folder of the table that `path` lies in (the longest that matches), or "".
function(layer_of path out)
    set(best "")
    string(LENGTH "${best}" bestLength)
    foreach(folder ${LAYER_FOLDERS})
        string(LENGTH "${folder}" length)
        string(FIND "${path}" "${folder}/" at)
        if(at EQUAL 0 AND length GREATER bestLength)
            set(best ${folder})
            set(bestLength ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Appends to `faults` when `header`, a header of the repository that `source` (in `folder`)
# includes on `line`, lies in a folder that the row of `folder` does not allow.
function(check_project_header folder source line header)
    layer_of(${header} target)
    if(target STREQUAL "")
        string(APPEND faults "${source}: ${line}\n    names no folder of the layer table\n")
    elseif(NOT target STREQUAL folder AND NOT target IN_LIST LAYER_USES_${folder})
        list(JOIN LAYER_USES_${folder} " " allowed)
        if(allowed STREQUAL "")
            set(allowed "nothing else (the bottom layer)")
        endif()
        string(APPEND faults "${source}: ${line}\n    ${folder} may include only "
               "${folder} and: ${allowed}\n")
    endif()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

# Appends to `faults` when `header` belongs to a third-party library that the row of `folder`
# does not name.
function(check_third_party_header folder source line header)
    foreach(entry ${LAYER_THIRD_PARTY_HEADERS})
        string(REPLACE "=" ";" pair ${entry})
        list(GET pair 0 prefix)
        list(GET pair 1 library)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0 AND NOT library IN_LIST LAYER_LIBS_${folder})
            list(JOIN LAYER_LIBS_${folder} " " libraries)
            if(libraries STREQUAL "")
                set(libraries "none")
            endif()
            string(APPEND faults "${source}: ${line}\n    ${folder} may not use "
                   "${library}; its libraries: ${libraries}\n")
        endif()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(folder ${LAYER_FOLDERS})
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        layer_of(${source} owner)
        if(NOT owner STREQUAL folder)
            continue()  # a subfolder with a row of its own
        endif()
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${lines})
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
                check_project_header(${folder} ${source} "${line}" ${CMAKE_MATCH_1})
            elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
                # A header of the repository in angle brackets is held to the same rule as in
                # quotes; any other (the system's, the libraries') only to the table's libraries.
                set(header ${CMAKE_MATCH_1})
                layer_of(${header} target)
                if(NOT target STREQUAL "" OR EXISTS ${SOURCE_DIR}/${header})
                    check_project_header(${folder} ${source} "${line}" ${header})
                else()
                    check_third_party_header(${folder} ${source} "${line}" ${header})
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that run up the layers (cmake/LayerTable.cmake):\n${faults}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()
