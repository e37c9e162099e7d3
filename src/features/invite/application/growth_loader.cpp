#include "features/invite/application/growth_loader.h"

#include "moc_growth_loader.cpp"
