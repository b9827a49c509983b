# Sessions with an Oracle source run the executable against the client-library test double built
# for the database access tests (it loads its tables from a fixture file named in the environment).
add_dependencies(test_app ocidouble ocidouble_instantclient)
target_compile_definitions(test_app PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>"
                           VERRANDEL_OCI_INSTANT_CLIENT="${ocidouble_instantclient_dir}")
