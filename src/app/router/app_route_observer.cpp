#include "app/router/app_route_observer.h"
