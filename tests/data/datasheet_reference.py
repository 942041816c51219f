#!/usr/bin/env python3
"""Reference values for the datasheet-suggestion and f3-target tests.

Written from the textbook relations in SI units, with the air constants
formed from rho = 1.2 kg/m3, c = 344 m/s and p_ref = 20 uPa instead of the
pre-multiplied figures the C++ uses. Run `python3 tests/data/datasheet_reference.py`;
the tests quote the printed numbers.
"""
import math

RHO, C, PREF = 1.2, 344.0, 2e-5


def efficiency_db(eta):
    # 1 W / 1 m half-space SPL of a driver with reference efficiency eta.
    return 10 * math.log10(eta * RHO * C / (2 * math.pi * PREF ** 2))


def suggestions(re, fs, qms, qes, qts, mms_g, cms_mm, bl, dd_mm, sd_cm2, vas_l, spl, xmax):
    w = 2 * math.pi * fs
    mms, cms, vas = mms_g / 1e3, cms_mm / 1e3, vas_l / 1e3
    area = sd_cm2 / 1e4 if sd_cm2 > 0 else math.pi * (dd_mm / 2e3) ** 2
    out = {}
    out["Qts"] = 1 / (1 / qms + 1 / qes)
    out["Qms"] = 1 / (1 / qts - 1 / qes)
    out["Qes"] = 1 / (1 / qts - 1 / qms)
    out["mms_g"] = 1e3 / (w ** 2 * cms)
    out["Cms"] = 1e3 / (w ** 2 * mms)
    out["Rms"] = w * mms / qms
    out["Re"] = bl ** 2 * qes / (w * mms)
    out["BL"] = math.sqrt(w * mms * re / qes)
    out["Sd"] = math.pi * (dd_mm / 2) ** 2 / 100
    out["Dd"] = 2 * math.sqrt(sd_cm2 * 100 / math.pi)
    out["Vas"] = RHO * C ** 2 * area ** 2 * cms * 1e3
    out["spl"] = efficiency_db(4 * math.pi ** 2 * fs ** 3 * vas / (C ** 3 * qes))
    eta0 = 10 ** ((spl - efficiency_db(1)) / 10)
    out["QesFromSpl"] = 4 * math.pi ** 2 * fs ** 3 * vas / (C ** 3 * eta0)
    out["VasFromSpl"] = eta0 * C ** 3 * qes / (4 * math.pi ** 2 * fs ** 3) * 1e3
    out["BLFromSpl"] = math.sqrt(eta0 * 2 * math.pi * C * mms ** 2 * re / (RHO * area ** 2))
    out["Vd"] = area * xmax / 1e3 * 1e6
    out["checkQes"] = w * mms * re / bl ** 2
    return out


print("full datasheet (Re 5.6, fs 35, Qms 4.5, Qes 0.42, Qts 0.38, mms 22 g, Cms 0.94 mm/N, BL 7.2, "
      "Dd 170 mm, Sd 220 cm2, Vas 60 L, SPL 88, Xmax 6)")
for k, v in suggestions(5.6, 35, 4.5, 0.42, 0.38, 22, 0.94, 7.2, 170, 220, 60, 88, 6).items():
    print(f"  {k:11s} {v:.12g}")

# Only Vas and the diameter: the compliance is the one Vas implies.
fs, qms, vas, dd = 35, 4.5, 60e-3, 0.170
area = math.pi * (dd / 2) ** 2
cms = vas / (RHO * C ** 2 * area ** 2)
w = 2 * math.pi * fs
print("from Vas and Dd (fs 35, Qms 4.5, Vas 60 L, Dd 170 mm)")
print(f"  Cms         {cms * 1e3:.12g}")
print(f"  mms_g       {1e3 / (w ** 2 * cms):.12g}")
print(f"  Rms         {w / (w ** 2 * cms) / qms:.12g}")
print(f"  Sd          {area * 1e4:.12g}")

# SPL from the motor when Vas or Qes is missing: eta = rho BL^2 Sd^2 / (2 pi c mms^2 Re).
bl, sd, mms, re = 7.2, 220e-4, 22e-3, 5.6
print("SPL from BL, Sd, mms, Re")
print(f"  spl         {efficiency_db(RHO * bl ** 2 * sd ** 2 / (2 * math.pi * C * mms ** 2 * re)):.12g}")

# The f3 target of a series-resistor measurement.
for v, rs, vz in [(1.0, 50.0, 0.1103), (2.0, 100.0, 0.25)]:
    zmin = vz * rs / (v - vz)
    zf3 = zmin * math.sqrt(2)  # 3 dB up in impedance
    print(f"f3 target V {v} Rs {rs} Vzmin {vz}: Zmin {zmin:.12g} Zf3 {zf3:.12g} V {v * zf3 / (rs + zf3):.12g}")
