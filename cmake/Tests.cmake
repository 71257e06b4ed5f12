find_package(GTest REQUIRED)
find_package(X11 REQUIRED)
include(GoogleTest)

# Unit tests link the plug-in's code directly.
file(GLOB TARNEL_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
# AllocationCounter.cpp replaces the global operator new, so it joins only test programs.
add_executable(tarnel_unit_tests ${TARNEL_UNIT_TESTS}
    ${CMAKE_SOURCE_DIR}/tests/support/JuceTestMain.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/VirtualDisplay.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp)
target_include_directories(tarnel_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tarnel_unit_tests PRIVATE TarnelShared GTest::gtest X11::X11)

# Host tests never link the plug-in's code: they load the built bundle through the project's
# VST3 host, as a DAW does.
file(GLOB TARNEL_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
add_executable(tarnel_host_tests ${TARNEL_HOST_TESTS}
    ${CMAKE_SOURCE_DIR}/tests/support/JuceTestMain.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/VirtualDisplay.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/ScreenCapture.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp)
# The module loaded at run time binds its operator new and delete (and mutex calls) to these
# exported ones, so the counter sees the whole VST3 process call. Only they are exported: the
# program's own copy of JUCE must stay out of the module's reach.
target_link_options(tarnel_host_tests PRIVATE
    "LINKER:--dynamic-list=${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.exports")
set_property(TARGET tarnel_host_tests APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.exports)
# The project root for headers that describe shared test fixtures only; nothing of it is linked.
target_include_directories(tarnel_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(tarnel_host_tests PRIVATE TarnelHost GTest::gtest X11::X11)
add_dependencies(tarnel_host_tests Tarnel_VST3)

# Discovery at test time: the host tests need the bundle, which is built after them.
# Suites named ...OnScreen put windows on the one virtual display, whose keyboard focus and
# active window they would take from each other: they run one at a time, everything else in
# parallel.
gtest_discover_tests(tarnel_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*OnScreen.*")
gtest_discover_tests(tarnel_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "*OnScreen.*"
    PROPERTIES RESOURCE_LOCK display)
gtest_discover_tests(tarnel_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*OnScreen.*"
    PROPERTIES ENVIRONMENT "TARNEL_VST3=$<TARGET_FILE_DIR:Tarnel_VST3>/../..")
gtest_discover_tests(tarnel_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "*OnScreen.*"
    PROPERTIES ENVIRONMENT "TARNEL_VST3=$<TARGET_FILE_DIR:Tarnel_VST3>/../.." RESOURCE_LOCK display)

# The command-line host is part of what users run: check that it loads the bundle.
add_test(NAME tarnel_host_cli_describe
    COMMAND tarnel-host describe --plugin $<TARGET_FILE_DIR:Tarnel_VST3>/../..)
set_tests_properties(tarnel_host_cli_describe PROPERTIES
    PASS_REGULAR_EXPRESSION "name: +Tarnel.*vendor: +Mordale Audio.*Drive")

add_test(NAME tarnel_host_cli_nks
    COMMAND tarnel-host nks --plugin $<TARGET_FILE_DIR:Tarnel_VST3>/../..)
set_tests_properties(tarnel_host_cli_nks PROPERTIES
    PASS_REGULAR_EXPRESSION "NKS interfaces: present.*property 32: 2.*metadata: ok")

# Settings on the command line reach the plug-in before it renders, prepare-only ones included:
# 8x oversampling at 96 kHz delays by 10 samples.
add_test(NAME tarnel_host_cli_render
    COMMAND tarnel-host render --plugin $<TARGET_FILE_DIR:Tarnel_VST3>/../.. --rate 96000 --seconds 0.5
            --set drive=30 --set oversample=8x --out ${CMAKE_BINARY_DIR}/cli-render-test.wav)
set_tests_properties(tarnel_host_cli_render PROPERTIES
    PASS_REGULAR_EXPRESSION "at 96000 Hz.*latency 10 samples.*wrote")

# The artwork under resources/ is committed, not built: check that it is what the generator makes,
# so that neither drifts from the other.
add_test(NAME artwork_generator_reproduces_resources
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/generate-artwork.py --check)
