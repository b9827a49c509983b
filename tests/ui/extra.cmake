# The Oracle logon dialog connects through the client-library test double of the database access
# tests.
add_dependencies(test_ui ocidouble)
target_compile_definitions(test_ui PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>")
