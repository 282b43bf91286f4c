/* sin and tan for the Windows program, in place of MinGW-w64's, which use
 * the x87 FSIN and FPTAN instructions: their built-in pi has only 66 bits, so
 * near multiples of pi they are far from the true value (sin(pi) comes out
 * as 1.2246063538223773e-16, not 1.2246467991473532e-16), and elsewhere they
 * round differently from the GNU C library the Linux program uses, which is
 * nearly always correctly rounded.
 *
 * These reduce the argument with pi/2 to 150 bits and evaluate the series in
 * double-double arithmetic (about 100 bits), so their results are the
 * correctly rounded ones but in cases far rarer than the GNU C library's own
 * misroundings. Plain IEEE double operations only: built with
 * -ffp-contract=off, they give the same bits on every x86-64 machine.
 * Arguments of 2^22 and above, which the program never uses, go to the x87
 * long double functions as before. */

#include <math.h>
#include <stdint.h>

typedef struct {
  double hi, lo;
} dd;

/* a + b exactly, as a double-double. */
static dd two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const dd r = {s, (a - (s - bb)) + (b - bb)};
  return r;
}

/* The same, for |a| >= |b|. */
static dd fast_two_sum(double a, double b) {
  const double s = a + b;
  const dd r = {s, b - (s - a)};
  return r;
}

/* a * b exactly, by Dekker's splitting (no fused multiply-add). */
static dd two_prod(double a, double b) {
  const double p = a * b;
  const double ta = 134217729.0 * a, tb = 134217729.0 * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  const dd r = {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
  return r;
}

static dd dd_add(dd a, dd b) {
  dd s = two_sum(a.hi, b.hi);
  const dd t = two_sum(a.lo, b.lo);
  s = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(s.hi, s.lo + t.lo);
}

static dd dd_mul(dd a, dd b) {
  const dd p = two_prod(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

static dd dd_div(dd a, dd b) {
  const double q1 = a.hi / b.hi;
  dd r = dd_add(a, dd_mul(b, (dd){-q1, 0.0}));
  const double q2 = r.hi / b.hi;
  r = dd_add(r, dd_mul(b, (dd){-q2, 0.0}));
  const double q3 = r.hi / b.hi;
  return dd_add(fast_two_sum(q1, q2), (dd){q3, 0.0});
}

/* pi/2 in five parts of 30 bits: k * part is exact for |k| < 2^22. */
static const double PIO2[5] = {0x1.921fb548p+0, -0x1.de973dc8p-31, -0x1.9d9cceb8p-62, -0x1.1fc8f8c8p-93,
                               -0x1.dadfb64p-124};

/* x - k pi/2 with k the nearest integer to x / (pi/2); k's low bits in *k. */
static dd reduce(double x, int *k) {
  const double shift = 0x1.8p52;
  const double n = (x * 0x1.45f306dc9c883p-1 + shift) - shift;
  *k = (int)n;
  dd r = two_sum(x, -n * PIO2[0]);
  for (int i = 1; i < 5; ++i) r = dd_add(r, (dd){-n * PIO2[i], 0.0});
  return r;
}

/* 1/(2n+1)! and 1/(2n)! for n = 1..14, each as a double-double. */
static const dd SIN_COEF[14] = {
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},   {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},  {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80}, {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},  {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112}, {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130}, {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149}, {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};
static const dd COS_COEF[14] = {
    {0x1.0p-1, 0.0},                                  {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65}, {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},  {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},  {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107}, {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124}, {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143}, {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
};

/* 1 - r^2 c1 + r^4 c2 - ...: the alternating series in r^2, by Horner. */
static dd series(dd r2, const dd *coef) {
  dd s = {0.0, 0.0};
  for (int n = 13; n >= 0; --n) {
    s = dd_mul(dd_add((n % 2 == 0 ? (dd){-coef[n].hi, -coef[n].lo} : coef[n]), s), r2);
  }
  return dd_add((dd){1.0, 0.0}, s);
}

static dd dd_sin(dd r) { return dd_mul(r, series(dd_mul(r, r), SIN_COEF)); }
static dd dd_cos(dd r) { return series(dd_mul(r, r), COS_COEF); }

static int small(double x) { return fabs(x) < 0x1p-26; }
static int accurate(double x) { return fabs(x) < 0x1p22; }

double sin(double x) {
  if (small(x)) return x; /* rounds to x; keeps -0 */
  if (!accurate(x)) return (double)sinl(x);
  int k;
  const dd r = reduce(x, &k);
  dd s;
  switch (k & 3) {
    case 0: s = dd_sin(r); break;
    case 1: s = dd_cos(r); break;
    case 2: s = dd_sin(r); s.hi = -s.hi; s.lo = -s.lo; break;
    default: s = dd_cos(r); s.hi = -s.hi; s.lo = -s.lo; break;
  }
  return s.hi + s.lo;
}

double tan(double x) {
  if (small(x)) return x;
  if (!accurate(x)) return (double)tanl(x);
  int k;
  const dd r = reduce(x, &k);
  const dd s = dd_sin(r), c = dd_cos(r);
  /* tan(r + pi/2) = -cos(r) / sin(r) */
  const dd t = (k & 1) ? dd_div(c, s) : dd_div(s, c);
  return (k & 1) ? -(t.hi + t.lo) : t.hi + t.lo;
}
