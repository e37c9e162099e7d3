#include "app/shell/app_shell_badge_source.h"

#include "moc_app_shell_badge_source.cpp"
