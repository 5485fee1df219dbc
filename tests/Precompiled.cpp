// Only carries the tests' precompiled header (see nivora_tests).
