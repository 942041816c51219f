#pragma once

#include "sim/cabingain.h"

#include <QString>

// A cabin gain under the user's name, as kept in the settings; the name is
// what the CABIN chooser shows and what "cabin/active" refers to.
struct NamedCabinEnv
{
    QString name;
    cabingain::CabinEnv env;
};
