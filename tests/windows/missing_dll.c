// The DLL that needs_missing_dll.c imports and does not find.
int chiptrek_function_in_a_missing_dll(void) { return 0; }
