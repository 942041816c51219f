/*
 * Compares two driver records and names the place where they part, so that a failing test can say
 * which field went wrong. The double fields are reached through one table of names and member
 * pointers, and the remaining fields are compared one by one before and after that loop. The first
 * difference ends the search.
 */
#pragma once

#include "data/driverrecord.h"

#include <QString>

#include <array>
#include <utility>

using RecordNumber = std::pair<const char*, double DriverRecord::*>;

// Every double field of a record, with its name.
inline const std::array<RecordNumber, 34>& recordNumbers()
{
    // Built once, on the first call, and then shared by reference. The size is part of the type: a
    // new double field is compared only after it is entered here and the 34 is raised in each
    // place.
    static const std::array<RecordNumber, 34> numbers = {{
        {"v_meas", &DriverRecord::v_meas}, {"r_series", &DriverRecord::r_series},
        {"Re", &DriverRecord::Re},         {"fs", &DriverRecord::fs},
        {"Zmax", &DriverRecord::Zmax},     {"f1", &DriverRecord::f1},
        {"f2", &DriverRecord::f2},         {"delta_m", &DriverRecord::delta_m},
        {"fo", &DriverRecord::fo},         {"Dd", &DriverRecord::Dd},
        {"Zmin", &DriverRecord::Zmin},     {"f3", &DriverRecord::f3},
        {"Z12", &DriverRecord::Z12},       {"fs_verify", &DriverRecord::fs_verify},
        {"R0", &DriverRecord::R0},         {"Qms", &DriverRecord::Qms},
        {"Qes", &DriverRecord::Qes},       {"Qts", &DriverRecord::Qts},
        {"mms", &DriverRecord::mms},       {"Rms", &DriverRecord::Rms},
        {"BL", &DriverRecord::BL},         {"Cms", &DriverRecord::Cms},
        {"Sd", &DriverRecord::Sd},         {"Vas", &DriverRecord::Vas},
        {"Le", &DriverRecord::Le},         {"Znom", &DriverRecord::Znom},
        {"fLe", &DriverRecord::fLe},       {"KLe", &DriverRecord::KLe},
        {"Xmax", &DriverRecord::Xmax},     {"Xlim", &DriverRecord::Xlim},
        {"Pe", &DriverRecord::Pe},         {"Hg", &DriverRecord::Hg},
        {"Vd", &DriverRecord::Vd},         {"spl", &DriverRecord::spl},
    }};
    return numbers;
}

// Name of the first field in which two records differ, or an empty text when
// they agree field for field (doubles compared exactly: a stored REAL gives the
// same double back). Null and empty texts count as equal.
inline QString recordDifference(const DriverRecord& a, const DriverRecord& b)
{
    // The id comes first, so two records that differ in id report just that, whatever else
    // differs.
    if (a.id != b.id)
        return QStringLiteral("id");
    if (a.make != b.make)
        return QStringLiteral("make");
    if (a.model != b.model)
        return QStringLiteral("model");
    if (a.date_measured != b.date_measured)
        return QStringLiteral("date_measured");
    if (a.measured_by != b.measured_by)
        return QStringLiteral("measured_by");
    if (a.notes != b.notes)
        return QStringLiteral("notes");
    if (a.voltage_mode != b.voltage_mode)
        return QStringLiteral("voltage_mode");
    // With exact comparison 0.0 equals -0.0, while a NaN differs even from another NaN and is
    // reported.
    for (const RecordNumber& n : recordNumbers()) {
        if (a.*n.second != b.*n.second)
            return QString::fromLatin1(n.first);
    }
    if (a.is_dvc != b.is_dvc)
        return QStringLiteral("is_dvc");
    if (a.dvc_wiring != b.dvc_wiring)
        return QStringLiteral("dvc_wiring");
    if (a.field_origins != b.field_origins)
        return QStringLiteral("field_origins");
    if (a.user_entered_fields != b.user_entered_fields)
        return QStringLiteral("user_entered_fields");
    return QString();
}
