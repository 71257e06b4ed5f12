# juce_add_plugin makes the target "Tarnel", a static library of all the plug-in's code and its
# JUCE modules, and "Tarnel_VST3", the module that links it. Tests and benchmarks link "Tarnel"
# too, so the plug-in's code compiles once.
juce_add_plugin(Tarnel
    PRODUCT_NAME "Tarnel"
    COMPANY_NAME "Mordale Audio"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE Mrdl
    PLUGIN_CODE Trnl
    FORMATS VST3
    VST3_CATEGORIES Fx Distortion
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE TARNEL_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/engine/*.cpp
    ${CMAKE_SOURCE_DIR}/lookandfeel/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/nks/*.cpp)
target_sources(Tarnel PRIVATE ${TARNEL_SOURCES})
target_include_directories(Tarnel PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(Tarnel PUBLIC ${TARNEL_JUCE_DEFINITIONS})

# JUCE modules are interface libraries that carry their sources: linked PRIVATE they compile
# into this library only, and consumers inherit just their link dependencies.
target_link_libraries(Tarnel
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# What a test or benchmark links to use the plug-in's code: the library plus the include
# paths and definitions its JUCE modules were compiled with.
add_library(TarnelShared INTERFACE)
target_link_libraries(TarnelShared INTERFACE Tarnel)
target_include_directories(TarnelShared INTERFACE $<TARGET_PROPERTY:Tarnel,INCLUDE_DIRECTORIES>)
target_compile_definitions(TarnelShared INTERFACE $<TARGET_PROPERTY:Tarnel,COMPILE_DEFINITIONS>)

# msgpack-c is header-only; the NKS writer packs its document with it. Debian's
# libmsgpack-cxx-dev installs msgpack-config.cmake under cmake/msgpackc-cxx/, which is found
# as package "msgpack" and defines the target "msgpackc-cxx".
find_package(msgpack CONFIG REQUIRED)
target_link_libraries(Tarnel PRIVATE msgpackc-cxx)

# The knob strips and procedural images are rendered once, while the user waits for the first editor
# window, so they are compiled optimised in every build type (Debug tests stay usable too). Their
# arithmetic stays as written: no fused multiply-adds, whatever the target machine offers, so a
# pixel comes out the same on every build.
set(TARNEL_RENDERER_SOURCES
    ${CMAKE_SOURCE_DIR}/lookandfeel/KnobFrameBank.cpp
    ${CMAKE_SOURCE_DIR}/lookandfeel/ImageToolkit.cpp
    ${CMAKE_SOURCE_DIR}/lookandfeel/SculptedTimeKnob.cpp
    ${CMAKE_SOURCE_DIR}/lookandfeel/ParallelRender.cpp)
set_source_files_properties(${TARNEL_RENDERER_SOURCES} PROPERTIES
    COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Release,RelWithDebInfo>>:-O2>;-ffp-contract=off")
