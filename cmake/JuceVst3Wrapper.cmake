# Tarnel_VST3 compiles two files of JUCE 7.0.5's VST3 wrapper from patched copies in the build
# tree instead of Debian's: juce-7.0.5-vst3-wrapper.patch says what it mends and why. Nothing
# else of JUCE changes, and nothing but the plug-in module sees the copies; the test host and the
# plug-in's static library compile Debian's files as they are.
find_program(TARNEL_PATCH_PROGRAM patch REQUIRED)

get_target_property(juce_modules_dir juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(wrapper_patch ${CMAKE_CURRENT_LIST_DIR}/juce-7.0.5-vst3-wrapper.patch)
set(wrapper_files
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    juce_audio_processors/format_types/juce_VST3Common.h)
set(wrapper_staging ${CMAKE_BINARY_DIR}/juce-vst3-wrapper/staging)
set(wrapper_mirror ${CMAKE_BINARY_DIR}/juce-vst3-wrapper/modules)

# Debian's files have CRLF line endings; the patch is kept with LF so that no git setting can
# spoil it, and the copies take LF before it is applied.
file(REMOVE_RECURSE ${wrapper_staging})
foreach(file IN LISTS wrapper_files)
    file(READ ${juce_modules_dir}/${file} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    file(WRITE ${wrapper_staging}/${file} "${content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${juce_modules_dir}/${file})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${wrapper_patch})

execute_process(
    COMMAND ${TARNEL_PATCH_PROGRAM} --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
            -d ${wrapper_staging} -i ${wrapper_patch}
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR
        "cmake/juce-7.0.5-vst3-wrapper.patch no longer applies to the JUCE in ${juce_modules_dir}.\n"
        "The plug-in needs the two wrapper mends it carries (no allocation per block, a checked state "
        "trailer). Check whether this JUCE still has the defects, then update or drop the patch.\n"
        "patch said:\n${patch_output}")
endif()

# Copied on only when changed, so a new configure does not rebuild the wrapper.
foreach(file IN LISTS wrapper_files)
    get_filename_component(folder ${wrapper_mirror}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${wrapper_staging}/${file} ${wrapper_mirror}/${file} ONLY_IF_DIFFERENT)
endforeach()
# The wrapper includes its neighbours as "../utility/...", relative to itself.
file(CREATE_LINK ${juce_modules_dir}/juce_audio_plugin_client/utility
     ${wrapper_mirror}/juce_audio_plugin_client/utility SYMBOLIC)

# The wrapper target's sources are Debian's unity files of every format, each of which compiles
# only for its own format; the VST3 one only includes the wrapper. The module compiles the patched
# wrapper itself in its place. The mirror comes first on the include path, so
# <juce_audio_processors/format_types/juce_VST3Common.h> is the patched copy there.
set(debian_unity ${juce_modules_dir}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
get_target_property(wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND wrapper_sources ${debian_unity} unity_index)
if(unity_index EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 wrapper target no longer compiles ${debian_unity}: ${wrapper_sources}")
endif()
list(REMOVE_AT wrapper_sources ${unity_index})
list(APPEND wrapper_sources ${wrapper_mirror}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${wrapper_sources})
target_include_directories(Tarnel_VST3 BEFORE PRIVATE ${wrapper_mirror})
