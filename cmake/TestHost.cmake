# The project's own VST3 host. Its hosting code is a library so that the host tests drive the
# built bundle exactly as the command-line tool does. It compiles its own copy of JUCE with
# VST3 hosting on, and never links the plug-in's code: the plug-in is reached only through
# the bundle, as a DAW reaches it.
add_library(TarnelHostLib STATIC
    ${CMAKE_SOURCE_DIR}/tools/PluginHost.cpp
    ${CMAKE_SOURCE_DIR}/tools/RawVst3Plugin.cpp
    ${CMAKE_SOURCE_DIR}/tools/SignalRender.cpp)
target_include_directories(TarnelHostLib PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_compile_definitions(TarnelHostLib PUBLIC
    ${TARNEL_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
target_link_libraries(TarnelHostLib
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_recommended_config_flags
    PUBLIC
        # Debian's JUCE decodes images with the system libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        # RawVst3Plugin opens the module itself.
        ${CMAKE_DL_LIBS})

# Its juce_gui_extra carries a mend of the embedding component that shows the plug-in's window.
set_property(TARGET TarnelHostLib PROPERTY TARNEL_MENDED_XEMBED ON)
include(${CMAKE_CURRENT_LIST_DIR}/JuceHostXEmbed.cmake)

add_library(TarnelHost INTERFACE)
target_link_libraries(TarnelHost INTERFACE TarnelHostLib)
target_include_directories(TarnelHost INTERFACE $<TARGET_PROPERTY:TarnelHostLib,INCLUDE_DIRECTORIES>)
target_compile_definitions(TarnelHost INTERFACE $<TARGET_PROPERTY:TarnelHostLib,COMPILE_DEFINITIONS>)

add_executable(tarnel-host ${CMAKE_SOURCE_DIR}/tools/Main.cpp)
target_link_libraries(tarnel-host PRIVATE TarnelHost)

set(TARNEL_BUNDLE "$<TARGET_FILE_DIR:Tarnel_VST3>/../..")
