# The client-library test double: a shared library that the Oracle provider loads in place of
# Oracle's libclntsh.so (through VERRANDEL_OCI_LIBRARY). Built for tests only, never installed.
file(GLOB ocidouble_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/ocidouble/*.cpp")
add_library(ocidouble SHARED ${ocidouble_sources})
target_include_directories(ocidouble PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_LIST_DIR}/ocidouble")

# The folder glob of test_dac also finds the double's sources; they belong to the library only.
get_target_property(dac_test_sources test_dac SOURCES)
list(FILTER dac_test_sources EXCLUDE REGEX "/ocidouble/")
set_property(TARGET test_dac PROPERTY SOURCES ${dac_test_sources})
add_dependencies(test_dac ocidouble)
target_include_directories(test_dac PRIVATE "${CMAKE_CURRENT_LIST_DIR}/ocidouble")
target_compile_definitions(test_dac PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>")
