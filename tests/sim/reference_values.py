#!/usr/bin/env python3
"""Reference values for the simulation tests.

Written straight from the circuit description, step by step and without the
rearrangements the C++ solvers use for speed (the chamber load is formed as
Zbox·Zport/(Zbox+Zport), the port flow as p/Zport, the impedance as
|Re + BL²/Zmt|, complex division by Python's own operator). The tests quote
the printed numbers; run `python3 tests/sim/reference_values.py` to see them.
"""
import cmath
import decimal
import math

C = 344.0
RHO = 1.2
TWO_PI = 2 * math.pi


def driver(m, w):
    n = m["numDrivers"]
    wiring = m.get("wiringMode", 0)
    if wiring == 1:
        re, bl = m["Re"] / n, m["BL"]
    elif wiring == 2:
        re, bl = m["Re"], n * m["BL"]
    else:
        re, bl = n * m["Re"], n * m["BL"]
    mms = 0.001 * m["mms_g"] * n
    cms = 1 / (39.47841760435743 * m["fs"] ** 2 * mms)
    rms = TWO_PI * m["fs"] * mms / m["Qms"]
    zm = complex(rms, w * mms - 1 / (w * cms))
    sd = 1e-4 * m["Sd_cm2"] * n
    return re, bl, zm, sd


def area(shape, w, h):
    return (w / 1000) * (h / 1000) if shape != 0 else math.pi * (w / 2000) ** 2


K = {0: 0.6, 1: 0.36, 2: 0.12}


def chamber(w, V, fb, Q, a1, n, flare, v, ported):
    cab = 0.001 * V / (RHO * C * C)
    zbox = -1j / (w * cab)
    if not ported:
        return zbox, None
    map_ = 1 / ((TWO_PI * fb) ** 2 * cab)
    rp = K.get(flare, 0.6) * abs(v) / max(1e-9, a1) + TWO_PI * fb * map_ / Q
    zport = rp + 1j * w * map_
    return zbox * zport / (zbox + zport), zport


def solve(m, f, chambers):
    """chambers: list of (V, fb, Q, a1, n, flare, v, ported, flows)."""
    w = TWO_PI * f
    re, bl, zm, sd = driver(m, w)
    loads = [chamber(w, *c[:8]) for c in chambers]
    zmt = zm + sd * sd * sum(z for z, _ in loads)
    D = re * zmt + bl * bl
    if abs(D) < 1e-100:
        return 0, [0 for _ in chambers], m["Re"]
    ucone = sd * bl / D
    zmag = abs(re + bl * bl / zmt)
    flows = []
    for (zch, zport), c in zip(loads, chambers):
        flows.append(zch * ucone / zport if (c[7] and c[8]) else 0)
    return ucone, flows, zmag


def iterate(m, f, P, make, iterated, cap=24):
    speeds = [0.0] * len(iterated)
    if P > 0:
        for _ in range(cap):
            ucone, flows, zmag = solve(m, f, make(speeds))
            V = math.sqrt(P * zmag) if zmag > 0 else 0
            done = True
            for i, (it, atot) in enumerate(iterated):
                if not it:
                    continue
                raw = V * abs(flows[i]) / atot
                d = speeds[i] + 0.5 * (raw - speeds[i])
                done = done and abs(d - speeds[i]) <= 1e-4 * max(1, d)
                speeds[i] = d
            if done:
                break
    ucone, flows, zmag = solve(m, f, make(speeds))
    return ucone, flows, zmag, speeds


def ported(m, f, P, cap=24):
    a1 = area(m.get("portShape", 0), m["portWidth_mm"], m.get("portHeight_mm", 50))
    n = m.get("numPorts", 1)
    make = lambda s: [(m["volumeL"], m["fb"], m["QL"], a1, n, m.get("portFlare", 0), s[0], True, True)]
    ucone, flows, zmag, speeds = iterate(m, f, P, make, [(True, max(1, n) * max(1e-9, a1))], cap)
    return ucone, flows[0], zmag, speeds[0]


def bandpass(m, f, P):
    sixth = m["encType"] == 4
    ar = area(m.get("portShape", 0), m["portWidth_mm"], m.get("portHeight_mm", 50))
    af = area(m.get("portFrontShape", 0), m["portFrontWidth_mm"], m.get("portFrontHeight_mm", 50))
    nr, nf = m.get("numPorts", 1), m.get("numPortsFront", 1)
    rear_ported = sixth and m["fb"] > 0

    def make(s):
        return [(m["volumeL"], m["fb"], max(0.1, m["QL"]), ar, nr, m.get("portFlare", 0), s[0],
                 rear_ported, rear_ported and m["volumeL"] > 0),
                (m["volumeFront_L"], m["fbFront"], max(0.1, m["QLFront"]), af, nf,
                 m.get("portFrontFlare", 0), s[1], m["fbFront"] > 0, m["volumeFront_L"] > 0)]
    ucone, flows, zmag, speeds = iterate(
        m, f, P, make, [(rear_ported, max(1, nr) * max(1e-9, ar)), (True, max(1, nf) * max(1e-9, af))])
    return ucone, flows[0], flows[1], zmag, speeds[0], speeds[1]


def bp_level(m, f):
    ucone, ur, uf, z, _, _ = bandpass(m, f, 0)
    u = uf - ur if m["encType"] == 4 else uf
    return TWO_PI * f * abs(u), z


def vented_level(m, f):
    ucone, up, z, _ = ported(m, f, 0)
    return TWO_PI * f * abs(ucone - up)


def gbisect(lo, hi, below, steps):
    for _ in range(steps):
        mid = math.sqrt(lo * hi)
        if below(mid):
            lo = mid
        else:
            hi = mid
    return math.sqrt(lo * hi)


def effective(m):
    e = dict(m)
    a, M = m.get("addedMass_g", 0), m["mms_g"]
    if a > 0 and M > 0:
        k = math.sqrt((M + a) / M)
        e["fs"] = m["fs"] / k
        e["Qms"] = m["Qms"] * k
        e["Qes"] = m["Qes"] * k
        e["mms_g"] = M + a
        e["Qts"] = e["Qms"] * e["Qes"] / (e["Qms"] + e["Qes"])
    e["addedMass_g"] = 0
    if m.get("mounting", 0) == 1:
        e["Vas_L"] *= 0.5
        e["mms_g"] *= 2
        if m.get("wiringMode", 0) == 1:
            e["Re"] *= 0.5
        else:
            e["Re"] *= 2
            e["BL"] *= 2
        e["mounting"] = 0
    return e


GRID = [10 ** (j / 399 * math.log10(500)) for j in range(400)]


def vented_f3(e):
    """Lowest frequency above which the level stays within 3 dB of the 1 kHz
    level: walk the grid down from 500 Hz to the first point below, then
    bisect between it and the point above."""
    T = 0.7079457843841379 * vented_level(e, 1000)
    if vented_level(e, 500) < T:
        return 0
    below = [j for j in range(399) if vented_level(e, GRID[j]) < T]
    if not below:
        return 1
    j = below[-1]
    return gbisect(GRID[j], GRID[j + 1], lambda f: vented_level(e, f) < T, 64)


def ripple_between_maxima(vals):
    peaks = [j for j in range(1, len(vals) - 1) if vals[j - 1] < vals[j] >= vals[j + 1]]
    if len(peaks) < 2:
        return 0
    inside = vals[peaks[0]:peaks[-1] + 1]
    return 20 * math.log10(max(inside) / min(inside))


def flat_vented(qt, ql):
    """(alpha, h, a3^2 - 2 a2) of the flat vented alignment: the two
    conditions solved as they stand by Newton's method in (alpha, h) from
    (1.4, 1), with a difference Jacobian, in 50-digit decimals so that a
    large QL loses nothing."""
    with decimal.localcontext() as ctx:
        ctx.prec = 50
        qt, ql = decimal.Decimal(qt), decimal.Decimal(ql)

        def coeffs(al, h):
            r = h.sqrt()
            return ((ql + h * qt) / (r * ql * qt), (h + (al + 1 + h * h) * qt * ql) / (h * qt * ql),
                    (h * ql + qt) / (r * qt * ql))

        def F(al, h):
            a1, a2, a3 = coeffs(al, h)
            return a1 * a1 - 2 * a2, a2 * a2 + 2 - 2 * a1 * a3

        al, h = decimal.Decimal("1.4"), decimal.Decimal(1)
        d = decimal.Decimal("1e-22")
        for _ in range(200):
            f1, f2 = F(al, h)
            j11, j21 = [(x - y) / d for x, y in zip(F(al + d, h), (f1, f2))]
            j12, j22 = [(x - y) / d for x, y in zip(F(al, h + d), (f1, f2))]
            det = j11 * j22 - j12 * j21
            dal = (f1 * j22 - f2 * j12) / det
            dh = (j11 * f2 - j21 * f1) / det
            al, h = al - dal, h - dh
            if abs(dal) < decimal.Decimal("1e-30") and abs(dh) < decimal.Decimal("1e-30"):
                break
        a1, a2, a3 = coeffs(al, h)
        return float(al), float(h), float(a3 * a3 - 2 * a2)


def recalc(m):
    e = effective(m)
    n = e["numDrivers"]
    vas, vb = e["Vas_L"] / 1000, e["volumeL"] / 1000
    out = {"eta0": 4 * math.pi ** 2 * e["fs"] ** 3 * n * vas / (C ** 3 * e["Qes"])}
    out["sensitivityDb"] = 10 * math.log10(max(out["eta0"], 1e-30)) + 112.02
    t = e["encType"]
    if t == 0:
        out["alpha"] = n * vas / vb
        out["systemFc"] = e["fs"] * math.sqrt(1 + out["alpha"])
        out["systemQtc"] = e["Qts"] * math.sqrt(1 + out["alpha"])
        x = 1 / out["systemQtc"] ** 2 - 2
        out["f3dB"] = out["systemFc"] * math.sqrt((x + math.sqrt(x * x + 4)) / 2)
    elif t == 1:
        out["alpha"] = n * vas / vb
        out["systemFc"] = e["fb"]
        out["f3dB"] = vented_f3(e)
    else:
        out["systemFc"] = e["fbFront"]
        pts = [10 ** (j / 399 * math.log10(500)) for j in range(400)]
        peak, fpk, zpk = 0, 1, 0
        for f in pts:
            l, z = bp_level(e, f)
            if l > peak:
                peak, fpk, zpk = l, f, z
        out["bpRefSplDb"] = 20 * math.log10(peak) + 10 * math.log10(max(1e-9, zpk)) + \
            20 * math.log10(1.2 / (2 * math.pi * 2e-5))
        T = 0.7079457843841379 * peak
        L = lambda f: bp_level(e, f)[0]
        lo = 1 if L(1) >= T else gbisect(1, fpk, lambda f: L(f) < T, 64)
        hi = 500 if L(500) >= T else gbisect(fpk, 500, lambda f: L(f) >= T, 64)
        vals = [L(10 ** (math.log10(lo) + j / 399 * (math.log10(hi) - math.log10(lo)))) for j in range(400)]
        out.update(bpFLow=lo, bpFHigh=hi, rippleDb=ripple_between_maxima(vals), f3dB=lo, peakHz=fpk)
    return out


def response(m, trim):
    L = lambda f: bp_level(m, f)[0]
    pts = [10 ** (math.log10(600) * i / 319) for i in range(320)]
    peak, fpk = 0, 1
    for f in pts:
        if L(f) > peak:
            peak, fpk = L(f), f
    T = 0.7079457843841379 * peak
    lo = gbisect(1, fpk, lambda f: T > L(f), 60) if T > L(1) else 1
    hi = gbisect(fpk, 600, lambda f: L(f) >= T, 60) if T > L(600) else 600
    a, b = math.log10(lo), math.log10(hi)
    mm = (b - a) * trim
    vals = [L(10 ** ((a + mm) + ((b - mm) - (a + mm)) * i / 159)) for i in range(160)]
    return dict(fLow=lo, fHigh=hi, peakDb=20 * math.log10(peak), rippleDb=20 * math.log10(max(vals) / min(vals)))


def power_within(limit, value):
    if value(20000) <= limit:
        return 20000
    if value(1e-4) > limit:
        return 0
    return gbisect(1e-4, 20000, lambda p: value(p) <= limit, 20)


def vented_disp(m, f, P):
    ucone, up, z, _ = ported(m, f, P)
    return abs(ucone) / (m["numDrivers"] * 1e-4 * m["Sd_cm2"]) * math.sqrt(P * z) / (TWO_PI * f) * 1000


def bp_disp(m, f, P):
    ucone, ur, uf, z, _, _ = bandpass(m, f, P)
    return abs(ucone) / (m["numDrivers"] * 1e-4 * m["Sd_cm2"]) * math.sqrt(P * z) / (TWO_PI * f) * 1000


LIMIT = {0: 17, 1: 22, 2: 28}


def consistent_driver(qt, fs=30.0):
    """simtest::consistentDriver: Qms 5, Re 6, mms 40 g, Sd 224 cm², BL from Qes."""
    qes = 1 / (1 / qt - 1 / 5.0)
    return dict(fs=fs, Qts=qt, Qms=5.0, Qes=qes, Re=6.0, mms_g=40.0, BL=math.sqrt(TWO_PI * fs * 0.040 * 6.0 / qes),
                Sd_cm2=224.0, Vas_L=50.0 * (30.0 / fs) ** 2, numDrivers=1, wiringMode=0)

DRV = dict(fs=30.0, Qms=4.0, Qes=0.4, Qts=4.0 * 0.4 / 4.4, Re=6.0, mms_g=60.0, BL=10.0, Sd_cm2=500.0,
           Vas_L=80.0, numDrivers=1, wiringMode=0)
VENTED = dict(DRV, encType=1, volumeL=50.0, fb=32.0, QL=7.0, portWidth_mm=75.0)
BP4 = dict(DRV, encType=3, volumeL=30.0, fb=35.0, QL=7.0, volumeFront_L=40.0, fbFront=60.0, QLFront=7.0,
           portWidth_mm=75.0, portFrontWidth_mm=100.0)
BP6 = dict(DRV, encType=4, volumeL=40.0, fb=40.0, QL=7.0, volumeFront_L=30.0, fbFront=80.0, QLFront=7.0,
           portWidth_mm=75.0, portFrontWidth_mm=75.0)

if __name__ == "__main__":
    fmt = lambda x: "%.12g" % x
    print("== vented solve (zMag, |uCone|, |uPort|, vPort)")
    for f, P in [(25, 0), (25, 100), (50, 100), (120, 100)]:
        u, p, z, v = ported(VENTED, f, P)
        print(f, P, fmt(z), fmt(abs(u)), fmt(abs(p)), fmt(v))
    print("== vented 120 Hz 1 W, port speed under 1 m/s (zMag, |uCone|, |uPort|, vPort)")
    u, p, z, v = ported(VENTED, 120, 1)
    print(fmt(z), fmt(abs(u)), fmt(abs(p)), fmt(v))
    print("== port geometry and flare, vented 32 Hz 100 W (zMag, |uPort|, vPort)")
    for name, extra in (("one end flared", dict(portFlare=1)), ("both ends flared", dict(portFlare=2)),
                        ("flare code 7", dict(portFlare=7)), ("two ports", dict(numPorts=2)),
                        ("rectangular 100x40", dict(portShape=1, portWidth_mm=100.0, portHeight_mm=40.0)),
                        ("shape code 2, 100x40", dict(portShape=2, portWidth_mm=100.0, portHeight_mm=40.0)),
                        ("straight", {})):
        u, p, z, v = ported(dict(VENTED, **extra), 32, 100)
        print(name, fmt(z), fmt(abs(p)), fmt(v))
    print("== vented N=3 at 40 Hz, 10 W (zMag, |uCone|, vPort) by wiring")
    for w in (0, 1, 2):
        u, p, z, v = ported(dict(VENTED, numDrivers=3, wiringMode=w), 40, 10)
        print(w, fmt(z), fmt(abs(u)), fmt(v))
    print("== bandpass solve at 100 W (zMag, |uFront|, |uRear|, vRear, vFront)")
    for name, mm in (("bp4", BP4), ("bp6", BP6)):
        for f in (45, 70):
            u, ur, uf, z, vr, vf = bandpass(mm, f, 100)
            print(name, f, fmt(z), fmt(abs(uf)), fmt(abs(ur)), fmt(vr), fmt(vf))
    print("== QL 0.05: bp6 (QL floored), bp4 QLFront floored, vented unfloored at 40 Hz, P=0: zMag")
    print("bp6 QL=0.05", fmt(bandpass(dict(BP6, QL=0.05), 40, 0)[3]), "QL=0.1", fmt(bandpass(dict(BP6, QL=0.1), 40, 0)[3]))
    print("vented QL=0.05", fmt(ported(dict(VENTED, QL=0.05), 40, 0)[2]), "QL=0.1", fmt(ported(dict(VENTED, QL=0.1), 40, 0)[2]))
    print("== recalculation")
    for name, mm in (("sealed+mass", dict(DRV, encType=0, volumeL=40.0, addedMass_g=20.0)),
                     ("vented", VENTED), ("bp4", BP4),
                     ("bp6 iso parallel 2", dict(BP6, mounting=1, wiringMode=1, numDrivers=2))):
        print(name, {k: fmt(v) for k, v in recalc(mm).items()})
    print("bp4 front tuned to 50 Hz (one maximum)", {k: fmt(v) for k, v in recalc(dict(BP4, fbFront=50.0)).items()})
    sag = dict(consistent_driver(0.21, 20.0), encType=1, volumeL=400.0, fb=20.0, QL=7.0, portWidth_mm=75.0)
    print("vented sag (Qts 0.21, fs 20 Hz, 400 L at 20 Hz):", {k: fmt(v) for k, v in recalc(sag).items()},
          "one bisection over 1..500 Hz:",
          fmt(gbisect(1, 500, lambda f: vented_level(sag, f) < 0.7079457843841379 * vented_level(sag, 1000), 64)),
          "dB re 1 kHz at 25/40/60/80 Hz:",
          [fmt(20 * math.log10(vented_level(sag, f) / vented_level(sag, 1000))) for f in (25, 40, 60, 80)])
    hi = dict(VENTED, fb=800.0)
    print("vented fb 800: A(500)/A(1000) =", fmt(vented_level(hi, 500) / vented_level(hi, 1000)),
          "< 0.7079, so f3dB is 0")
    print("== flat vented alignment (alpha, h, a3^2 - 2 a2; valid when alpha > 0 and the last >= 0)")
    for ql in (7.0, 1e9, 1.0):
        for qt in (0.2, 0.3, 0.35, 0.4, 0.4048, 0.405, 0.3826, 0.3827):
            print(ql, qt, [fmt(v) for v in flat_vented(qt, ql)])
    print("== bandpassResponse (fLow, fHigh, peakDb, rippleDb)")
    for name, mm in (("bp4", BP4), ("bp6", BP6)):
        for trim in (0.0, 0.12):
            print(name, trim, {k: fmt(v) for k, v in response(mm, trim).items()})
    print("== maxPowerAt")
    for f in (20, 32, 60):
        px = power_within(5.0, lambda p: vented_disp(dict(VENTED, xmax_mm=5.0), f, p))
        pp = power_within(17, lambda p: ported(VENTED, f, p)[3])
        print("vented xmax 5", f, fmt(px), fmt(pp), "->", (1, fmt(pp)) if px > pp else (0, fmt(px)))
    for flare in (1, 2):
        vf = dict(VENTED, xmax_mm=5.0, portFlare=flare)
        px = power_within(5.0, lambda p: vented_disp(vf, 32, p))
        pp = power_within(LIMIT[flare], lambda p: ported(vf, 32, p)[3])
        print("vented xmax 5 flare", flare, 32, fmt(px), fmt(pp))
    big = dict(VENTED, xmax_mm=1000.0)
    print("vented xmax 1000 at 200 Hz, 20000 W: displacement", fmt(vented_disp(big, 200, 20000)),
          "port speed", fmt(ported(big, 200, 20000)[3]))
    print("vented xmax 1e-6 at 32 Hz, 1e-4 W: displacement", fmt(vented_disp(dict(VENTED, xmax_mm=1e-6), 32, 1e-4)))
    for f in (45, 90):
        m6 = dict(BP6, xmax_mm=8.0)
        px = power_within(8.0, lambda p: bp_disp(m6, f, p))
        pf = power_within(17, lambda p: bandpass(m6, f, p)[5])
        pr = power_within(17, lambda p: bandpass(m6, f, p)[4])
        print("bp6 xmax 8", f, fmt(px), "front", fmt(pf), "rear", fmt(pr))
    m6 = dict(BP6, xmax_mm=8.0, portFrontFlare=2)
    print("bp6 xmax 8 front both ends flared 90", fmt(power_within(8.0, lambda p: bp_disp(m6, 90, p))),
          "front", fmt(power_within(LIMIT[2], lambda p: bandpass(m6, 90, p)[5])),
          "rear", fmt(power_within(17, lambda p: bandpass(m6, 90, p)[4])))
    print("== zero-width round port, vented, 40 Hz 100 W (zMag, |uPort|, vPort)")
    u, p, z, v = ported(dict(VENTED, portWidth_mm=0.0), 40, 100)
    print(fmt(z), fmt(abs(p)), fmt(v))
    print("== zero-width port, vented 15 Hz 1000 W: the 24-evaluation cap (zMag, vPort; vPort with cap 25 and 200)")
    nop = dict(VENTED, portWidth_mm=0.0)
    u, p, z, v = ported(nop, 15, 1000)
    print(fmt(z), fmt(v), fmt(ported(nop, 15, 1000, 25)[3]), fmt(ported(nop, 15, 1000, 200)[3]))
    print("== zero-width port, vented xmax 5 at 32 Hz: px")
    nop = dict(VENTED, portWidth_mm=0.0, xmax_mm=5.0)
    print(fmt(power_within(5.0, lambda p: vented_disp(nop, 32, p))))
    print("== bp4 xmax 8 at 50 Hz: px, front")
    m4 = dict(BP4, xmax_mm=8.0)
    print(fmt(power_within(8.0, lambda p: bp_disp(m4, 50, p))), fmt(power_within(17, lambda p: bandpass(m4, 50, p)[5])))
    print("== vented, N=2 series, 40 Hz 10 W displacement")
    print(fmt(vented_disp(dict(VENTED, numDrivers=2), 40, 10)))
