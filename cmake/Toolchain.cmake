# ccache only speeds up rebuilds; a fresh machine without it builds the same way.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# The engine compares floats exactly and tests for NaN: fast-math would break both, so it is
# refused outright rather than trusted to stay out of the flags.
foreach(flags CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_C_FLAGS CMAKE_C_FLAGS_RELEASE)
    if("${${flags}}" MATCHES "fast-math|Ofast")
        message(FATAL_ERROR "${flags} contains fast-math; Tarnel needs IEEE arithmetic")
    endif()
endforeach()

# Definitions every target that compiles JUCE modules shares.
set(TARNEL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
