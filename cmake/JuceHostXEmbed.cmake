# The project's VST3 host compiles juce_gui_extra from a mirror of Debian's module in the build
# tree whose one changed file is patched: juce-7.0.5-xembed.patch says what it mends and why. The
# mirror links every other file of the module back to Debian's. Only targets that set
# TARNEL_MENDED_XEMBED (the host library) compile the mirror; the plug-in and the unit tests
# compile Debian's module as it is.
find_program(TARNEL_PATCH_PROGRAM patch REQUIRED)

get_target_property(xembed_modules_dir juce::juce_gui_extra INTERFACE_JUCE_MODULE_PATH)
set(xembed_patch ${CMAKE_CURRENT_LIST_DIR}/juce-7.0.5-xembed.patch)
set(xembed_file juce_gui_extra/native/juce_linux_XEmbedComponent.cpp)
set(xembed_unity juce_gui_extra/juce_gui_extra.cpp)
set(xembed_staging ${CMAKE_BINARY_DIR}/juce-host-xembed/staging)
set(xembed_mirror ${CMAKE_BINARY_DIR}/juce-host-xembed/modules)

# As for the wrapper: the patch is kept with LF, the copy takes LF before it is applied.
file(REMOVE_RECURSE ${xembed_staging})
file(READ ${xembed_modules_dir}/${xembed_file} content)
string(REPLACE "\r\n" "\n" content "${content}")
file(WRITE ${xembed_staging}/${xembed_file} "${content}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xembed_modules_dir}/${xembed_file} ${xembed_patch})

execute_process(
    COMMAND ${TARNEL_PATCH_PROGRAM} --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
            -d ${xembed_staging} -i ${xembed_patch}
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR
        "cmake/juce-7.0.5-xembed.patch no longer applies to the JUCE in ${xembed_modules_dir}.\n"
        "The host needs the mend it carries (no message reaching a deleted embedding component). "
        "Check whether this JUCE still has the defect, then update or drop the patch.\n"
        "patch said:\n${patch_output}")
endif()

# Links every entry of a Debian folder that the mirror does not hold itself.
function(tarnel_mirror_folder source target)
    file(MAKE_DIRECTORY ${target})
    file(GLOB entries RELATIVE ${source} LIST_DIRECTORIES true ${source}/*)
    foreach(entry IN LISTS entries)
        if(NOT EXISTS ${target}/${entry} AND NOT IS_SYMLINK ${target}/${entry})
            file(CREATE_LINK ${source}/${entry} ${target}/${entry} SYMBOLIC)
        endif()
    endforeach()
endfunction()
# The unity file and the patched file are copies, so that their relative includes resolve in the
# mirror; everything else is a link to Debian's. Copied on only when changed, so that a new
# configure does not rebuild the module.
set(gui_extra ${xembed_modules_dir}/juce_gui_extra)
set(gui_extra_mirror ${xembed_mirror}/juce_gui_extra)
file(MAKE_DIRECTORY ${gui_extra_mirror}/native)
file(COPY_FILE ${xembed_modules_dir}/${xembed_unity} ${xembed_mirror}/${xembed_unity} ONLY_IF_DIFFERENT)
file(COPY_FILE ${xembed_staging}/${xembed_file} ${xembed_mirror}/${xembed_file} ONLY_IF_DIFFERENT)
tarnel_mirror_folder(${gui_extra}/native ${gui_extra_mirror}/native)
tarnel_mirror_folder(${gui_extra} ${gui_extra_mirror})

set(debian_unity ${xembed_modules_dir}/${xembed_unity})
get_target_property(gui_extra_sources juce_gui_extra INTERFACE_SOURCES)
list(FIND gui_extra_sources ${debian_unity} unity_index)
if(unity_index EQUAL -1)
    message(FATAL_ERROR "JUCE's juce_gui_extra target no longer compiles ${debian_unity}: ${gui_extra_sources}")
endif()
list(REMOVE_AT gui_extra_sources ${unity_index})
list(APPEND gui_extra_sources
    "$<IF:$<BOOL:$<TARGET_PROPERTY:TARNEL_MENDED_XEMBED>>,${xembed_mirror}/${xembed_unity},${debian_unity}>")
set_property(TARGET juce_gui_extra PROPERTY INTERFACE_SOURCES ${gui_extra_sources})
