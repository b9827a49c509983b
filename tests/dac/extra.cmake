# The client-library test double: a shared library that the Oracle provider loads in place of
# Oracle's libclntsh.so (through VERRANDEL_OCI_LIBRARY). Built for tests only, never installed.
file(GLOB ocidouble_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/ocidouble/*.cpp")
add_library(ocidouble_objects OBJECT ${ocidouble_sources})
set_target_properties(ocidouble_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(ocidouble_objects PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_LIST_DIR}/ocidouble")
add_library(ocidouble SHARED $<TARGET_OBJECTS:ocidouble_objects>)

# The same double in a folder laid out like Instant Client: its libclntsh.so needs
# libclntshcore.so.19.1 from the same folder, and no run path tells the loader where that is.
set(ocidouble_instantclient_dir "${CMAKE_BINARY_DIR}/instantclient")
add_library(ocidouble_core SHARED "${CMAKE_CURRENT_LIST_DIR}/ocidouble/core/OciDoubleCore.cpp")
set_target_properties(ocidouble_core PROPERTIES OUTPUT_NAME clntshcore VERSION 19.1 SOVERSION 19.1
                      LIBRARY_OUTPUT_DIRECTORY "${ocidouble_instantclient_dir}")
add_library(ocidouble_instantclient SHARED $<TARGET_OBJECTS:ocidouble_objects>
            "${CMAKE_CURRENT_LIST_DIR}/ocidouble/core/OciDoubleNeedsCore.cpp")
target_link_libraries(ocidouble_instantclient PRIVATE ocidouble_core)
set_target_properties(ocidouble_instantclient PROPERTIES OUTPUT_NAME clntsh SKIP_BUILD_RPATH ON
                      LIBRARY_OUTPUT_DIRECTORY "${ocidouble_instantclient_dir}")

# The folder glob of test_dac also finds the double's sources; they belong to the library only.
get_target_property(dac_test_sources test_dac SOURCES)
list(FILTER dac_test_sources EXCLUDE REGEX "/ocidouble/")
set_property(TARGET test_dac PROPERTY SOURCES ${dac_test_sources})
add_dependencies(test_dac ocidouble ocidouble_instantclient)
target_include_directories(test_dac PRIVATE "${CMAKE_CURRENT_LIST_DIR}/ocidouble")
target_compile_definitions(test_dac PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>"
                           VERRANDEL_OCI_INSTANT_CLIENT="${ocidouble_instantclient_dir}")
