// The unit that makes the test suites' precompiled header; it has no code.
