# The resources compiled into the plug-in. Each set is a juce_add_binary_data target linked into
# the plug-in's library, so the VST3, the tests and the benchmarks all carry the same bytes.
# Code reaches a resource through its data pointer and size (FrameworkFonts::GeistMonoRegular_ttf,
# FrameworkFonts::GeistMonoRegular_ttfSize), never by name.

# The fonts are fetched, not committed: without them (or with other files in their place) the
# build stops here rather than producing a plug-in that draws in the wrong faces.
execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/fetch-fonts.sh --check
    RESULT_VARIABLE tarnel_fonts_result
    OUTPUT_VARIABLE tarnel_fonts_output
    ERROR_VARIABLE tarnel_fonts_output)
if(NOT tarnel_fonts_result EQUAL 0)
    message(FATAL_ERROR
        "The embedded fonts in resources/fonts/ are missing or differ from the expected files:\n"
        "${tarnel_fonts_output}"
        "Run ./setup.sh (or tools/fetch-fonts.sh) to fetch them, then configure again.")
endif()

# List order matters: it is the order of the generated name lists.
juce_add_binary_data(FrameworkFonts
    HEADER_NAME FrameworkFonts.h
    NAMESPACE FrameworkFonts
    SOURCES
        ${CMAKE_SOURCE_DIR}/resources/fonts/GeistMonoRegular.ttf
        ${CMAKE_SOURCE_DIR}/resources/fonts/GeistMonoMedium.ttf
        ${CMAKE_SOURCE_DIR}/resources/fonts/GeistSemiBold.ttf
        ${CMAKE_SOURCE_DIR}/resources/fonts/OFL.txt)

# PUBLIC so that whatever links the library (the tests included) also sees the generated header.
target_link_libraries(Tarnel PUBLIC FrameworkFonts)

# The product's pictures and drawings. They are made by tools/generate-artwork.py and committed;
# the build only embeds them. GeistLight.ttf rides along with them rather than with the
# framework's faces, as no drawing code selects it.
juce_add_binary_data(ProductAssets
    HEADER_NAME ProductAssets.h
    NAMESPACE ProductAssets
    SOURCES
        ${CMAKE_SOURCE_DIR}/resources/Tarnel_logo.svg
        ${CMAKE_SOURCE_DIR}/resources/mordale_footer.svg
        ${CMAKE_SOURCE_DIR}/resources/panel_charcoal_texture.png
        ${CMAKE_SOURCE_DIR}/resources/groove_surface.png
        ${CMAKE_SOURCE_DIR}/resources/groove_lighting.png
        ${CMAKE_SOURCE_DIR}/resources/fonts/GeistLight.ttf
        ${CMAKE_SOURCE_DIR}/resources/switch_track.svg
        ${CMAKE_SOURCE_DIR}/resources/switch_thumb.svg
        ${CMAKE_SOURCE_DIR}/resources/carved_gemstones.png
        ${CMAKE_SOURCE_DIR}/resources/product_icon.png
        ${CMAKE_SOURCE_DIR}/resources/panel_swatch.png
        ${CMAKE_SOURCE_DIR}/resources/platter_thumbnail.png)

target_link_libraries(Tarnel PUBLIC ProductAssets)
