#pragma once

// The settings keys of the measurement defaults that Advanced Settings
// stores and the measurement pages start from, with their built-in values.
namespace measurementdefaults {

inline const char* const kSeriesResistorKey = "wizard/defaultRs";
inline const char* const kAppliedVoltageKey = "wizard/defaultVmeas";
inline const char* const kUserNameKey = "wizard/userName";
inline const char* const kNotesKey = "wizard/defaultNotes";

constexpr double kSeriesResistor_Ohm = 50.0;
constexpr double kAppliedVoltage_V = 1.0;

} // namespace measurementdefaults
