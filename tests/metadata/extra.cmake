# The Oracle dictionary also runs over the Oracle provider against the client-library double
# (built by tests/dac/extra.cmake).
add_dependencies(test_metadata ocidouble)
target_compile_definitions(test_metadata PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>")
