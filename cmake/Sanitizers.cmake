# AddressSanitizer and UndefinedBehaviorSanitizer over everything: the plug-in, the test host and
# the tests (`./test.sh --sanitize` makes this build in build-sanitize/). The state guard and the
# wrapper mends are about reads and sizes that go wrong silently; here any such fault stops the
# program that makes it.
option(TARNEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TARNEL_SANITIZE)
    # Not UBSan's vptr check: it compares type information by identity across modules, and the
    # test host declares the NKS interfaces itself, as any host does. The module's and the host's
    # declarations of one interface are then two types to it, so every call through them would be
    # reported although both sides agree on the layout, which is all the VST3 ABI asks.
    set(TARNEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)
    add_compile_options(${TARNEL_SANITIZER_FLAGS} -fno-omit-frame-pointer)
    add_link_options(${TARNEL_SANITIZER_FLAGS})
    # Built as RelWithDebInfo, for which JUCE adds no optimisation flags of its own: -O1 keeps the
    # instrumented build and its run short, line tables give reports their source lines, and the
    # arithmetic is IEEE whatever the level, so every test expects the same as in Release.
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()
