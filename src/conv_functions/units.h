// Unit conversions: one table of members, each a name, a formula and its
// constants. The table generates the entry points (units.cpp), their
// declarations (below) and their registry entries; a new member is one line.
//
// Every member takes one DOUBLE PRECISION by reference and returns a new
// 8-byte result buffer: NULL for an SQL NULL argument, and NULL where the
// result is infinite or not a number (the server refuses such a result and
// fails the whole statement). The arithmetic is long double (64-bit
// significand), the result rounded to double once, at the end.
#pragma once

#include <limits>

#include "udf/frame.h"

namespace udf::units {

// Each factor is the double nearest to the decimal: the number of target-side
// units in one source-side unit of its pair (or the quantity named). Both
// directions of a pair, and every pair with the same quantity, share one.
inline constexpr double kUsBushel = 35.239;              // litres
// The constant's unit is on the litre side, so dividing by it leaves litres and multiplying
// returns to them: l2gbbu(1) is 1 / 36.349 = 0.0275110732 and gbbu2l(1) is 36.349.
inline constexpr double kGbBushel = 36.349;              // litres
// Kept apart from kObolus: six oboli at 0.72 grams make 4.32 grams, so computing one from the
// other would change results.
inline constexpr double kDrachma = 4.4;                  // grams
inline constexpr double kObolus = 0.72;                  // grams
// Four members rest on this value, two for speed (kmph2smph, smph2kmph) and two for distance
// (km2sm, sm2km), so an edit moves all of them. The metre-based nautical units further down use
// kNauticalMile, 1853.184 metres, instead.
inline constexpr double kSeaMile = 1.852;                // kilometres
// Shared by the speed pair mps2fps and fps2mps and the length pair m2ft and ft2m. The yard, rod,
// chain and furlong are exact multiples of it but are written out separately, so an edit here does
// not reach them.
inline constexpr double kFoot = 0.3048;                  // metres
// Used for both speed and distance, by kmph2mph, mph2kmph, km2mile and mile2km. It is in
// kilometres, so a formula working in metres would need another factor of 1000.
inline constexpr double kMile = 1.609344;                // kilometres
// This is a numerator for into, not a factor: 10 miles per gallon give 282.4809363 / 10 =
// 28.24809363. The relation is its own inverse, so the same member also turns litres per 100 km
// back into miles per gallon. It is a separate literal and does not follow kGbGallon or kMile.
inline constexpr double kMpgGb = 282.4809363;            // litres per 100 km at one mile per imperial gallon
// Divided by x like the imperial value; 10 miles per US gallon give 23.52145968 litres per 100 km.
inline constexpr double kMpgUs = 235.2145968;            // the same per US gallon
// Differs from the metric horsepower by about 1.4 percent, so the two are not interchangeable: 100
// brake horsepower are 74.5699 kilowatts, 100 metric horsepower 73.549875.
inline constexpr double kBrakeHorsepower = 0.745699;     // kilowatts
// Equals 75 * 9.80665 / 1000, the power that lifts 75 kilograms by one metre per second in
// standard gravity.
inline constexpr double kMetricHorsepower = 0.73549875;  // kilowatts
inline constexpr double kPoundForceFoot = 1.3562811;     // newton metres
// The International Table calorie; the thermochemical one would be 4.184 joules and give different
// results for j2cal and cal2j.
inline constexpr double kCalorie = 4.1868;               // joules
// Used only between pascals and torr. Torr to bar has its own constant, so a change here leaves
// torr2bar and bar2torr as they are.
inline constexpr double kTorr = 133.322;                 // pascals
inline constexpr double kPsi = 6894.757;                 // pascals
// A whole number that a double holds exactly, so the only rounding in bar2pa is that of the
// arithmetic; in pa2bar the quotient 1 / 100000 is itself rounded to the double nearest 1e-05.
inline constexpr double kBar = 100000;                   // pascals
// Counts torr in one bar, so torr2bar divides and bar2torr multiplies. It is rounded to four
// decimals: bar2torr(1) gives 750.0638, while going through pascals gives 100000 / 133.322, about
// 750.06376.
inline constexpr double kTorrPerBar = 750.0638;
// Gauss is the smaller unit, so tesla to gauss multiplies (t2g(1) is 10000) and gauss to tesla
// divides.
inline constexpr double kGaussPerTesla = 10000;
// The a of both temperature members. It scales only the size of a degree; the offset between the
// two zero points is kFahrenheitZero, passed as b.
inline constexpr double kFahrenheitDegree = 1.8;  // degrees Fahrenheit per degree Celsius
// Taken off before the division in f2c and added after the product in c2f: 212 gives (212 - 32) /
// 1.8 = 100. Swapping the steps in either member would scale the offset as well.
inline constexpr double kFahrenheitZero = 32;     // 0 degrees Celsius in Fahrenheit
// The British hundredweight: 112 avoirdupois pounds of 0.45359237 kg, 8 stone.
inline constexpr double kHundredweight = 50802.34544;  // grams
// 14 pounds of 453.59237 grams, and an eighth of kHundredweight: 8 * 6350.29318 = 50802.34544.
// These relations hold only because the literals agree, so change the three together.
inline constexpr double kStone = 6350.29318;           // grams
// In kilograms, unlike the neighbouring weights in grams, because its members are kg2lb and lb2kg.
// Using it in a gram conversion would be off by a factor of 1000.
inline constexpr double kPound = 0.45359237;           // kilograms
// The troy ounce is heavier than kOunce by about 9.7 percent (31.1 / 28.3495 = 1.097), so g2oztr
// yields a smaller number than g2oz for the same weight.
inline constexpr double kTroyOunce = 31.1;             // grams
// Rounded to four decimals on its own: 16 ounces come to 453.592 grams, while kPound stands for
// 453.59237.
inline constexpr double kOunce = 28.3495;              // grams
// The double for 0.2 lies slightly above it, so 1 / 0.2 falls just short of 5 in long double; the
// final rounding to double makes g2ct(1) exactly 5.
inline constexpr double kCarat = 0.2;                  // grams
// 100 cubic feet rounded to five decimals; kCubicFoot times 100 would give 2.8316846592 and change
// both members.
inline constexpr double kRegisterTon = 2.83168;        // cubic metres
// Not derived from kUsPint, half of which would be 236.588 millilitres.
inline constexpr double kCup = 236.56;                 // millilitres
// Exactly 27 of kCubicFoot: 27 * 0.028316846592 = 0.764554857984.
inline constexpr double kCubicYard = 0.764554857984;   // cubic metres
// Equals 1728 of kCubicInch and the cube of kFoot, all digits written out, so the three cubic
// units agree with each other and with the foot.
inline constexpr double kCubicFoot = 0.028316846592;   // cubic metres
inline constexpr double kCubicInch = 0.000016387064;   // cubic metres
// Gallon, quart, pint and fluid ounce are each rounded separately. Four quarts of 0.9463531 litres
// come to 3.7854124, not 3.785411, so converting by way of another unit can differ in the last
// digits.
inline constexpr double kUsGallon = 3.785411;          // litres
inline constexpr double kGbGallon = 4.546091;          // litres
inline constexpr double kUsQuart = 0.9463531;          // litres
inline constexpr double kGbQuart = 1.136521;           // litres
inline constexpr double kUsPint = 0.473176;            // litres
inline constexpr double kGbPint = 0.568262;            // litres
// In millilitres, while the pint, quart and gallon are in litres; the member names carry this as
// ml2usfloz against l2uspt.
inline constexpr double kUsFluidOunce = 29.5735;       // millilitres
// Smaller than the US fluid ounce although the imperial pint is larger, since an imperial pint has
// 20 of them (568.262 millilitres) and a US pint 16.
inline constexpr double kGbFluidOunce = 28.4131;       // millilitres
// A literal of its own: one barrel converted to litres and then to US gallons gives 158.988 /
// 3.785411, about 42.0002.
inline constexpr double kBarrel = 158.988;             // litres
// Rounded to four decimals; squaring kYard would give 0.83612736 and alter the results of sqm2sqyd
// and sqyd2sqm.
inline constexpr double kSquareYard = 0.8361;          // square metres
inline constexpr double kAcre = 4046.856;              // square metres
inline constexpr double kSquareFoot = 0.09290306;      // square metres
// A quarter of kHectare, so 4 Morgen make one hectare.
inline constexpr double kMorgen = 2500;                // square metres
// 100 of kAre. The three metric land units are whole numbers and exact in a double.
inline constexpr double kHectare = 10000;              // square metres
inline constexpr double kAre = 100;                    // square metres
inline constexpr double kPoint = 0.376065;             // millimetres
// 6080 feet of 0.3048 metres. It is in metres and is not the 1.852 kilometres of kSeaMile:
// m2nm(1852) gives about 0.99936, where km2sm(1.852) gives 1.
inline constexpr double kNauticalMile = 1853.184;      // metres
// Three of kNauticalMile: 3 * 1853.184 = 5559.552.
inline constexpr double kNauticalLeague = 5559.552;    // metres
// A tenth of kNauticalMile, so this and the league must move with it if it is ever changed.
inline constexpr double kCable = 185.3184;             // metres
// 90 feet, or 30 yards, of cable: 30 * 0.9144 = 27.432.
inline constexpr double kShot = 27.432;                // metres
// The land league of three miles, 3 * 1.609344, in kilometres; the nautical league above is longer
// and in metres.
inline constexpr double kLeague = 4.828032;            // kilometres
// One hundredth of kChain. Link, rod, chain and furlong form one exact series: 25 links make a
// rod, 4 rods a chain and 10 chains a furlong.
inline constexpr double kLink = 0.201168;              // metres
inline constexpr double kRod = 5.0292;                 // metres
inline constexpr double kChain = 20.1168;              // metres
// Eight furlongs are 1609.344 metres, which is kMile in metres.
inline constexpr double kFurlong = 201.168;            // metres
// Rounded to three decimals; six of kFoot would be 1.8288, so m2fm times 6 does not quite equal
// m2ft.
inline constexpr double kFathom = 1.829;               // metres
inline constexpr double kYard = 0.9144;                // metres
// In centimetres although m2in and in2m work in metres, which is why those two also need
// kCentimetresPerMetre as their second constant.
inline constexpr double kInch = 2.54;                  // centimetres
// The b of both inch members: 1 metre gives 1 / 2.54 * 100 = 39.37007874015748 inches, and 1 inch
// gives 2.54 * 1 / 100 = 0.0254 metres.
inline constexpr double kCentimetresPerMetre = 100;
// The double nearest to pi. It is the divisor in radtodeg and the multiplier in degtorad, so
// degtorad(180) is 180 / 180 = 1 times this value and returns it unchanged.
inline constexpr double kPi = 3.141592653589793;
// Trades places with kPi between the two angle members, which lets both use per_times; exchanging
// the arguments in one table row would reverse its direction.
inline constexpr double kHalfTurnDegrees = 180;

// The formulas, in the order of their steps; a and b are the member's
// constants (b unused by the one-constant formulas).
inline long double per(long double x, long double a, long double) { return x / a; }
// The unnamed third parameter keeps the signature that convert's template parameter demands. A
// product beyond the range of double turns infinite at the final conversion, and convert then
// returns NULL.
inline long double times(long double x, long double a, long double) { return x * a; }
// x of 0 has no quotient: NaN, which the result turns into NULL, without the
// division (a host with floating-point traps would raise SIGFPE there).
inline long double into(long double x, long double a, long double) {
    // Negative zero compares equal to 0 and takes the same branch. A NaN does not, but a / x is
    // then NaN as well and ends as NULL. For a tiny x such as 1e-320 the quotient is too large for
    // a double, so it too becomes NULL.
    return x == 0 ? std::numeric_limits<long double>::quiet_NaN() : a / x;
}
// The offset b goes first, then the division by a: 212 gives 180, then 180 / 1.8 = 100. This
// undoes times_plus step by step in reverse order.
inline long double less_per(long double x, long double a, long double b) { return (x - b) / a; }
// With a as the double nearest to 1.8, slightly above it, 37 gives a sum just past the midpoint
// between two doubles and rounds up to 98.60000000000001, the registered example. A long double
// constant would give 98.6, so the constant's type is part of the result.
inline long double times_plus(long double x, long double a, long double b) { return a * x + b; }
// Divides before it multiplies, and the quotient stays in long double between the steps.
// Multiplying first is equal on paper but can round differently in the last digit.
inline long double per_times(long double x, long double a, long double b) { return x / a * b; }
// Multiplies first, the mirror of per_times: one inch is 2.54 * 1 = 2.54 centimetres, then 2.54 /
// 100 = 0.0254 metres.
inline long double times_per(long double x, long double a, long double b) { return a * x / b; }

}  // namespace udf::units

// X(name, formula, a, b, manual text, example argument, example result)
#define UDF_UNIT_CONVERSIONS(X)                                                                                        \
    X(l2usbu, per, kUsBushel, 0, "Litres to US bushels (x / 35.239).", "1", "0.028377649763046627")                    \
    X(usbu2l, times, kUsBushel, 0, "US bushels to litres (x * 35.239).", "1", "35.239")                                \
    X(l2gbbu, per, kGbBushel, 0, "Litres to imperial bushels (x / 36.349).", "1", "0.027511073206965806")              \
    X(gbbu2l, times, kGbBushel, 0, "Imperial bushels to litres (x * 36.349).", "1", "36.349")                          \
    X(g2dra, per, kDrachma, 0, "Grams to drachmae (x / 4.4).", "1", "0.22727272727272727")                             \
    X(dra2g, times, kDrachma, 0, "Drachmae to grams (x * 4.4).", "1", "4.4")                                           \
    X(g2obu, per, kObolus, 0, "Grams to oboli (x / 0.72).", "1", "1.3888888888888888")                                 \
    X(obu2g, times, kObolus, 0, "Oboli to grams (x * 0.72).", "1", "0.72")                                             \
    X(kmph2smph, per, kSeaMile, 0, "Kilometres per hour to sea miles per hour (knots) (x / 1.852).", "1",              \
      "0.5399568034557235")                                                                                            \
    X(smph2kmph, times, kSeaMile, 0, "Sea miles per hour to kilometres per hour (x * 1.852).", "1", "1.852")           \
    X(mps2fps, per, kFoot, 0, "Metres per second to feet per second (x / 0.3048).", "1", "3.280839895013123")          \
    X(fps2mps, times, kFoot, 0, "Feet per second to metres per second (x * 0.3048).", "1", "0.3048")                   \
    X(kmph2mph, per, kMile, 0, "Kilometres per hour to miles per hour (x / 1.609344).", "1", "0.621371192237334")      \
    X(mph2kmph, times, kMile, 0, "Miles per hour to kilometres per hour (x * 1.609344).", "1", "1.609344")             \
    X(mpgbgal2lp100km, into, kMpgGb, 0, "Miles per imperial gallon to litres per 100 km (282.4809363 / x).", "10",     \
      "28.24809363")                                                                                                   \
    X(mpusgal2lp100km, into, kMpgUs, 0, "Miles per US gallon to litres per 100 km (235.2145968 / x).", "10",           \
      "23.52145968")                                                                                                   \
    X(kw2bhp, per, kBrakeHorsepower, 0, "Kilowatts to brake horsepower (x / 0.745699).", "1", "1.3410236569983331")    \
    X(bhp2kw, times, kBrakeHorsepower, 0, "Brake horsepower to kilowatts (x * 0.745699).", "1", "0.745699")            \
    X(kw2ps, per, kMetricHorsepower, 0, "Kilowatts to metric horsepower (PS) (x / 0.73549875).", "1",                  \
      "1.3596216173039044")                                                                                            \
    X(ps2kw, times, kMetricHorsepower, 0, "Metric horsepower to kilowatts (x * 0.73549875).", "1", "0.73549875")       \
    X(nm2lbft, per, kPoundForceFoot, 0, "Newton metres to pound-force feet (x / 1.3562811).", "1", "0.73731028176976") \
    X(lbft2nm, times, kPoundForceFoot, 0, "Pound-force feet to newton metres (x * 1.3562811).", "1", "1.3562811")      \
    X(j2cal, per, kCalorie, 0, "Joules to calories (x / 4.1868).", "1", "0.23884589662749595")                         \
    X(cal2j, times, kCalorie, 0, "Calories to joules (x * 4.1868).", "1", "4.1868")                                    \
    X(pa2torr, per, kTorr, 0, "Pascals to torr (x / 133.322).", "1", "0.007500637554192106")                           \
    X(torr2pa, times, kTorr, 0, "Torr to pascals (x * 133.322).", "1", "133.322")                                      \
    X(pa2psi, per, kPsi, 0, "Pascals to pounds per square inch (x / 6894.757).", "1", "0.00014503774389728312")        \
    X(psi2pa, times, kPsi, 0, "Pounds per square inch to pascals (x * 6894.757).", "1", "6894.757")                    \
    X(pa2bar, per, kBar, 0, "Pascals to bar (x / 100000).", "1", "1e-05")                                              \
    X(bar2pa, times, kBar, 0, "Bar to pascals (x * 100000).", "1", "1e+05")                                            \
    X(torr2bar, per, kTorrPerBar, 0, "Torr to bar (x / 750.0638).", "1", "0.0013332199207587408")                      \
    X(bar2torr, times, kTorrPerBar, 0, "Bar to torr (x * 750.0638).", "1", "750.0638")                                 \
    X(t2g, times, kGaussPerTesla, 0, "Tesla to gauss (x * 10000).", "1", "10000")                                      \
    X(g2t, per, kGaussPerTesla, 0, "Gauss to tesla (x / 10000).", "1", "1e-04")                                        \
    X(f2c, less_per, kFahrenheitDegree, kFahrenheitZero, "Degrees Fahrenheit to degrees Celsius ((x - 32) / 1.8).",    \
      "212", "100")                                                                                                    \
    X(c2f, times_plus, kFahrenheitDegree, kFahrenheitZero, "Degrees Celsius to degrees Fahrenheit (1.8 * x + 32).",    \
      "37", "98.60000000000001")                                                                                       \
    X(g2cwt, per, kHundredweight, 0, "Grams to hundredweight (x / 50802.34544).", "1", "1.9684130552221215e-05")       \
    X(cwt2g, times, kHundredweight, 0, "Hundredweight to grams (x * 50802.34544).", "1", "50802.34544")                \
    X(g2st, per, kStone, 0, "Grams to stone (x / 6350.29318).", "1", "0.00015747304441776972")                         \
    X(st2g, times, kStone, 0, "Stone to grams (x * 6350.29318).", "1", "6350.29318")                                   \
    X(kg2lb, per, kPound, 0, "Kilograms to pounds (x / 0.45359237).", "1", "2.2046226218487757")                       \
    X(lb2kg, times, kPound, 0, "Pounds to kilograms (x * 0.45359237).", "1", "0.45359237")                             \
    X(g2oztr, per, kTroyOunce, 0, "Grams to troy ounces (x / 31.1).", "1", "0.03215434083601286")                      \
    X(oztr2g, times, kTroyOunce, 0, "Troy ounces to grams (x * 31.1).", "1", "31.1")                                   \
    X(g2oz, per, kOunce, 0, "Grams to ounces (x / 28.3495).", "1", "0.03527399072294044")                              \
    X(oz2g, times, kOunce, 0, "Ounces to grams (x * 28.3495).", "1", "28.3495")                                        \
    X(g2ct, per, kCarat, 0, "Grams to carats (x / 0.2).", "1", "5")                                                    \
    X(ct2g, times, kCarat, 0, "Carats to grams (x * 0.2).", "1", "0.2")                                                \
    X(cbm2rt, per, kRegisterTon, 0, "Cubic metres to register tons (x / 2.83168).", "1", "0.35314724827664146")        \
    X(rt2cbm, times, kRegisterTon, 0, "Register tons to cubic metres (x * 2.83168).", "1", "2.83168")                  \
    X(ml2cup, per, kCup, 0, "Millilitres to cups (x / 236.56).", "1", "0.004227257355427798")                          \
    X(cup2ml, times, kCup, 0, "Cups to millilitres (x * 236.56).", "1", "236.56")                                      \
    X(cum2cuyd, per, kCubicYard, 0, "Cubic metres to cubic yards (x / 0.764554857984).", "1", "1.3079506193143922")    \
    X(cuyd2cum, times, kCubicYard, 0, "Cubic yards to cubic metres (x * 0.764554857984).", "1", "0.764554857984")      \
    X(cum2cuft, per, kCubicFoot, 0, "Cubic metres to cubic feet (x / 0.028316846592).", "1", "35.31466672148859")      \
    X(cuft2cum, times, kCubicFoot, 0, "Cubic feet to cubic metres (x * 0.028316846592).", "1", "0.028316846592")       \
    X(cum2cuin, per, kCubicInch, 0, "Cubic metres to cubic inches (x / 0.000016387064).", "1", "61023.74409473229")    \
    X(cuin2cum, times, kCubicInch, 0, "Cubic inches to cubic metres (x * 0.000016387064).", "1", "1.6387064e-05")      \
    X(l2usgal, per, kUsGallon, 0, "Litres to US gallons (x / 3.785411).", "1", "0.26417210707106836")                  \
    X(usgal2l, times, kUsGallon, 0, "US gallons to litres (x * 3.785411).", "1", "3.785411")                           \
    X(l2gbgal, per, kGbGallon, 0, "Litres to imperial gallons (x / 4.546091).", "1", "0.21996919991262825")            \
    X(gbgal2l, times, kGbGallon, 0, "Imperial gallons to litres (x * 4.546091).", "1", "4.546091")                     \
    X(l2usqt, per, kUsQuart, 0, "Litres to US quarts (x / 0.9463531).", "1", "1.056688037477766")                      \
    X(usqt2l, times, kUsQuart, 0, "US quarts to litres (x * 0.9463531).", "1", "0.9463531")                            \
    X(l2gbqt, per, kGbQuart, 0, "Litres to imperial quarts (x / 1.136521).", "1", "0.8798781544731686")                \
    X(gbqt2l, times, kGbQuart, 0, "Imperial quarts to litres (x * 1.136521).", "1", "1.136521")                        \
    X(l2uspt, per, kUsPint, 0, "Litres to US pints (x / 0.473176).", "1", "2.1133785314555262")                        \
    X(uspt2l, times, kUsPint, 0, "US pints to litres (x * 0.473176).", "1", "0.473176")                                \
    X(l2gbpt, per, kGbPint, 0, "Litres to imperial pints (x / 0.568262).", "1", "1.759751663845198")                   \
    X(gbpt2l, times, kGbPint, 0, "Imperial pints to litres (x * 0.568262).", "1", "0.568262")                          \
    X(ml2usfloz, per, kUsFluidOunce, 0, "Millilitres to US fluid ounces (x / 29.5735).", "1", "0.03381405650328842")   \
    X(usfloz2ml, times, kUsFluidOunce, 0, "US fluid ounces to millilitres (x * 29.5735).", "1", "29.5735")             \
    X(ml2gbfloz, per, kGbFluidOunce, 0, "Millilitres to imperial fluid ounces (x / 28.4131).", "1",                    \
      "0.035195033276903966")                                                                                          \
    X(gbfloz2ml, times, kGbFluidOunce, 0, "Imperial fluid ounces to millilitres (x * 28.4131).", "1", "28.4131")       \
    X(l2bbl, per, kBarrel, 0, "Litres to barrels (x / 158.988).", "1", "0.0062897828766950966")                        \
    X(bbl2l, times, kBarrel, 0, "Barrels to litres (x * 158.988).", "1", "158.988")                                    \
    X(sqm2sqyd, per, kSquareYard, 0, "Square metres to square yards (x / 0.8361).", "1", "1.196029183112068")          \
    X(sqyd2sqm, times, kSquareYard, 0, "Square yards to square metres (x * 0.8361).", "1", "0.8361")                   \
    X(sqm2ac, per, kAcre, 0, "Square metres to acres (x / 4046.856).", "1", "0.0002471054072593638")                   \
    X(ac2sqm, times, kAcre, 0, "Acres to square metres (x * 4046.856).", "1", "4046.856")                              \
    X(sqm2sqft, per, kSquareFoot, 0, "Square metres to square feet (x / 0.09290306).", "1", "10.763908099474872")      \
    X(sqft2sqm, times, kSquareFoot, 0, "Square feet to square metres (x * 0.09290306).", "1", "0.09290306")            \
    X(sqm2morgen, per, kMorgen, 0, "Square metres to Morgen (x / 2500).", "1", "4e-04")                                \
    X(morgen2sqm, times, kMorgen, 0, "Morgen to square metres (x * 2500).", "1", "2500")                               \
    X(sqm2ha, per, kHectare, 0, "Square metres to hectares (x / 10000).", "1", "1e-04")                                \
    X(ha2sqm, times, kHectare, 0, "Hectares to square metres (x * 10000).", "1", "10000")                              \
    X(sqm2ar, per, kAre, 0, "Square metres to ares (x / 100).", "1", "0.01")                                           \
    X(ar2sqm, times, kAre, 0, "Ares to square metres (x * 100).", "1", "100")                                          \
    X(mm2p, per, kPoint, 0, "Millimetres to typographic points (x / 0.376065).", "1", "2.659114780689509")             \
    X(p2mm, times, kPoint, 0, "Typographic points to millimetres (x * 0.376065).", "1", "0.376065")                    \
    X(m2nm, per, kNauticalMile, 0, "Metres to nautical miles (x / 1853.184).", "1", "0.0005396118248376848")           \
    X(nm2m, times, kNauticalMile, 0, "Nautical miles to metres (x * 1853.184).", "1", "1853.184")                      \
    X(m2nl, per, kNauticalLeague, 0, "Metres to nautical leagues (x / 5559.552).", "1", "0.00017987060827922825")      \
    X(nl2m, times, kNauticalLeague, 0, "Nautical leagues to metres (x * 5559.552).", "1", "5559.552")                  \
    X(m2cbl, per, kCable, 0, "Metres to cables (x / 185.3184).", "1", "0.005396118248376848")                          \
    X(cbl2m, times, kCable, 0, "Cables to metres (x * 185.3184).", "1", "185.3184")                                    \
    X(m2shot, per, kShot, 0, "Metres to shots (x / 27.432).", "1", "0.03645377661125693")                              \
    X(shot2m, times, kShot, 0, "Shots to metres (x * 27.432).", "1", "27.432")                                         \
    X(km2sm, per, kSeaMile, 0, "Kilometres to sea miles (x / 1.852).", "1", "0.5399568034557235")                      \
    X(sm2km, times, kSeaMile, 0, "Sea miles to kilometres (x * 1.852).", "1", "1.852")                                 \
    X(km2lea, per, kLeague, 0, "Kilometres to leagues (x / 4.828032).", "1", "0.20712373074577797")                    \
    X(lea2km, times, kLeague, 0, "Leagues to kilometres (x * 4.828032).", "1", "4.828032")                             \
    X(m2li, per, kLink, 0, "Metres to links (x / 0.201168).", "1", "4.970969537898672")                                \
    X(li2m, times, kLink, 0, "Links to metres (x * 0.201168).", "1", "0.201168")                                       \
    X(m2rd, per, kRod, 0, "Metres to rods (x / 5.0292).", "1", "0.19883878151594686")                                  \
    X(rd2m, times, kRod, 0, "Rods to metres (x * 5.0292).", "1", "5.0292")                                             \
    X(m2ch, per, kChain, 0, "Metres to chains (x / 20.1168).", "1", "0.049709695378986715")                            \
    X(ch2m, times, kChain, 0, "Chains to metres (x * 20.1168).", "1", "20.1168")                                       \
    X(m2fur, per, kFurlong, 0, "Metres to furlongs (x / 201.168).", "1", "0.004970969537898671")                       \
    X(fur2m, times, kFurlong, 0, "Furlongs to metres (x * 201.168).", "1", "201.168")                                  \
    X(m2fm, per, kFathom, 0, "Metres to fathoms (x / 1.829).", "1", "0.5467468562055768")                              \
    X(fm2m, times, kFathom, 0, "Fathoms to metres (x * 1.829).", "1", "1.829")                                         \
    X(km2mile, per, kMile, 0, "Kilometres to miles (x / 1.609344).", "1", "0.621371192237334")                         \
    X(mile2km, times, kMile, 0, "Miles to kilometres (x * 1.609344).", "1", "1.609344")                                \
    X(m2yd, per, kYard, 0, "Metres to yards (x / 0.9144).", "1", "1.0936132983377078")                                 \
    X(yd2m, times, kYard, 0, "Yards to metres (x * 0.9144).", "1", "0.9144")                                           \
    X(m2ft, per, kFoot, 0, "Metres to feet (x / 0.3048).", "1", "3.280839895013123")                                   \
    X(ft2m, times, kFoot, 0, "Feet to metres (x * 0.3048).", "1", "0.3048")                                            \
    X(m2in, per_times, kInch, kCentimetresPerMetre, "Metres to inches (x / 2.54 * 100).", "1", "39.37007874015748")    \
    X(in2m, times_per, kInch, kCentimetresPerMetre, "Inches to metres (2.54 * x / 100).", "1", "0.0254")               \
    X(radtodeg, per_times, kPi, kHalfTurnDegrees, "Radians to degrees (x / pi * 180).", "pi()", "180")                 \
    X(degtorad, per_times, kHalfTurnDegrees, kPi, "Degrees to radians (x / 180 * pi).", "180", "3.141592653589793")

// Needs only the name; the variadic part takes in the other six table columns. The signature has
// to stay the same as the one UDF_UNIT_DEFINE writes in units.cpp, or the declarations and
// definitions would no longer match.
#define UDF_UNIT_DECLARE(name, ...) UDF_EXPORT double* name(const double* x);
// Expands to one declaration per table row, starting with l2usbu, in the global namespace. The
// formula and constant names are dropped here, so no using directive for udf::units is needed,
// unlike in the definitions.
UDF_UNIT_CONVERSIONS(UDF_UNIT_DECLARE)
#undef UDF_UNIT_DECLARE
