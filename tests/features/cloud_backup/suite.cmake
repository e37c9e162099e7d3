# The backup engine's suites drive uploads to the local server one wait at a
# time; on a loaded machine they take minutes, more than the default allows.
set(QUILLORY_SUITE_TIMEOUT 600)
