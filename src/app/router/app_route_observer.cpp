#include "app/router/app_route_observer.h"

#include "moc_app_route_observer.cpp"
