#include "app/shell/app_shell_badge_source.h"
