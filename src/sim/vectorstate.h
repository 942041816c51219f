#pragma once

namespace vectorstate {

// Some toolkit routines (the AVX2 image fill behind every pixmap and
// painted widget) return with the upper halves of the vector registers
// still in use; until they are cleared, the plain double arithmetic of the
// solvers runs at about half speed on the processors we measured. A long
// numerical job calls this once before it starts. It changes no value:
// the upper halves are never live across a call.
inline void clearUpperHalves()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        asm volatile("vzeroupper");
#endif
}

} // namespace vectorstate
