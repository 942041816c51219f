#pragma once

#include "data/driverdb.h"

// Stores one complete driver in the program's own database before a window
// opens (the window holds the one connection for its whole life); its id,
// or -1 when the store cannot be opened.
inline int storeOneDriver()
{
    DriverDatabase db(QString{});
    if (!db.open())
        return -1;
    DriverRecord d;
    d.make = QStringLiteral("Acme");
    d.model = QStringLiteral("W8");
    d.fs = 35.0;
    d.Qts = 0.4;
    d.Qes = 0.45;
    d.Qms = 4.0;
    d.Re = 5.6;
    d.Vas = 0.03;
    d.Sd = 0.022;
    d.Xmax = 5;
    db.saveDriver(d);
    db.close();
    return d.id;
}
