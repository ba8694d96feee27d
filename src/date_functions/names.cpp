// Weekday and month names in 29 languages and the SQL functions that name a
// timestamp's weekday or month.
#include "date_functions/names.h"

#include <cstring>
#include <ctime>

#include "shared/calendar.h"
#include "shared/language.h"
#include "udf/registry.h"

// The names as Latin-1 bytes. The Breton Wednesday holds the byte 0x92 (the
// right single quotation mark of Windows-1252), which Latin-1 does not have.
// A literal is split after a \x escape that a hex letter or digit follows.
// clang-format off
const char* const DOW[udf::names::kLanguages][7] = {
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},  // uk
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},  // de
    {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},  // fr
    {"Domenica", "Luned\xec", "Marted\xec", "Mercoled\xec", "Gioved\xec", "Venerd\xec", "Sabato"},  // it
    {"Domingo", "Lunes", "Martes", "Mi\xe9rcoles", "Jueves", "Viernes", "S\xe1" "bado"},  // es
    {"Domingo", "Segunda-feira", "Ter\xe7" "a-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "S\xe1" "bado"},  // pt
    {"Zondag", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag"},  // nl
    {"S\xf8ndag", "Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "L\xf8rdag"},  // no
    {"S\xf6ndag", "M\xe5ndag", "Tisdag", "Onsdag", "Torsdag", "Fredag", "L\xf6rdag"},  // se
    {"S\xf8ndag", "Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "L\xf8rdag"},  // dk
    {"Sunnuntai", "Maanantai", "Tiistai", "Keskiviikko", "Torstai", "Perjantai", "Lauantai"},  // fi
    {"Vas\xe1rnap", "H\xe9tf\xf5", "Kedd", "Szerda", "Cs\xfct\xf6rt\xf6k", "P\xe9ntek", "Szombat"},  // hu
    {"D\xe9 Domhnaigh", "D\xe9 Luain", "D\xe9 M\xe1irt", "D\xe9 C\xe9" "adaoin", "D\xe9" "ardaoin", "D\xe9 hAoine", "D\xe9 Sathairn"},  // ie
    {"P\xfchap\xe4" "ev", "Esmasp\xe4" "ev", "Teisip\xe4" "ev", "Kolmap\xe4" "ev", "Neljap\xe4" "ev", "Reede", "Laup\xe4" "ev"},  // ee
    {"Sunnudagur", "M\xe1nudagur", "\xderi\xf0judagur", "Mi\xf0vikudagur", "Fimmtudagur", "F\xf6studagur", "Laugardagur"},  // is
    {"e diel", "e h\xebn\xeb", "e mart\xeb", "e m\xebrkur\xeb", "e enjte", "e premte", "e shtun\xeb"},  // al
    {"Dies Solis", "Dies Lunae", "Dies Martis", "Dies Mercurii", "Dies Jovis", "Dies Veneris", "Dies Saturni"},  // va
    {"Dominica", "Feria Secunda", "Feria Tertia", "Feria Quarta", "Feria Quinta", "Feria Sexta", "Sabbatum"},  // v1
    {"Diumenge", "Dilluns", "Dimarts", "Dimecres", "Dijous", "Divendres", "Dissabte"},  // c1
    {"Sunday", "Monanday", "Tysday", "Wadensday", "Fuirsday", "Friday", "Seturday"},  // s1
    {"Di-D\xf2mhnaich", "Di-Luain", "Di-M\xe0irt", "Di-Ciadain", "Di-Ardaoin", "Di-Haoine", "Di-S\xe0thairne"},  // s2
    {"Dydd Sul", "Dydd Llun", "Dydd Mawrth", "Dydd Mercher", "Dydd Iau", "Dydd Gwener", "Dydd Sadwrn"},  // w1
    {"Disul", "Dilun", "Dimeurzh", "Dimerc\x92her", "Diriaou", "Digwener", "Disadorn"},  // b1
    {"igandea", "astelehena", "asteartea", "asteazkena", "osteguna", "ostirala", "larunbata"},  // b2
    {"Sundag", "Mandag", "Tysdag", "Onsdag", "Forsdag", "Fredag", "Laurdag"},  // n1
    {"Sondag", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrydag", "Saterdag"},  // za
    {"sunnudagur", "m\xe1nadagur", "t\xfdsdagur", "mikudagur", "h\xf3sdagur", "fr\xedggjadagur", "leygardagur"},  // fo
    {"Sonndeg", "M\xe9indeg", "D\xebnschdeg", "M\xebttwoch", "Donneschdeg", "Freideg", "Samschdeg"},  // lu
    {"dimenge", "londi", "m\xe5rdi", "mierkidi", "djudi", "v\xe9nrdi", "semdi"},  // w2
};

// Rows follow the order of DOW, and columns run from Sunday as tm_wday does. Many rows repeat the
// long names instead of a short form; cdowshortlang cuts these to four bytes, while datetostrlang
// inserts the entry whole, so Dutch Wednesday is "Woen" from the one and "Woensdag" from the
// other. Row 0 is also what datetostrlang searches for in strftime's output, so its spelling has
// to stay that of %a in the C locale.
const char* const DOWSHORT[udf::names::kLanguages][7] = {
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},  // uk
    {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},  // de
    {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"},  // fr
    {"Dom", "Lun", "Mar", "Mer", "Gio", "Ven", "Sab"},  // it
    {"Dom", "Lun", "Mar", "Mi\xe9r", "Jue", "Vi\xe9r", "S\xe1" "b"},  // es
    {"Dom", "2\xaa", "3\xaa", "4\xaa", "5\xaa", "6\xaa", "S\xe1" "b"},  // pt
    {"Zondag", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag"},  // nl
    {"S\xf8ndag", "Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "L\xf8rdag"},  // no
    {"S\xf6", "M\xe5", "Ti", "On", "To", "Fr", "L\xf6"},  // se
    {"S\xf8n", "Man", "Tir", "Ons", "Tor", "Fre", "L\xf8r"},  // dk
    {"Su", "Ma", "Ti", "Ke", "To", "Pe", "La"},  // fi
    {"Vas\xe1rnap", "H\xe9tf\xf5", "Kedd", "Szerda", "Cs\xfct\xf6rt\xf6k", "P\xe9ntek", "Szombat"},  // hu
    {"D\xe9 Domhnaigh", "D\xe9 Luain", "D\xe9 M\xe1irt", "D\xe9 C\xe9" "adaoin", "D\xe9" "ardaoin", "D\xe9 hAoine", "D\xe9 Sathairn"},  // ie
    {"P\xfchap\xe4" "ev", "Esmasp\xe4" "ev", "Teisip\xe4" "ev", "Kolmap\xe4" "ev", "Neljap\xe4" "ev", "Reede", "Laup\xe4" "ev"},  // ee
    {"Sunnudagur", "M\xe1nudagur", "\xderi\xf0judagur", "Mi\xf0vikudagur", "Fimmtudagur", "F\xf6studagur", "Laugardagur"},  // is
    {"e diel", "e h\xebn\xeb", "e mart\xeb", "e m\xebrkur\xeb", "e enjte", "e premte", "e shtun\xeb"},  // al
    {"Dies Solis", "Dies Lunae", "Dies Martis", "Dies Mercurii", "Dies Jovis", "Dies Veneris", "Dies Saturni"},  // va
    {"Dominica", "Feria Secunda", "Feria Tertia", "Feria Quarta", "Feria Quinta", "Feria Sexta", "Sabbatum"},  // v1
    {"Diumenge", "Dilluns", "Dimarts", "Dimecres", "Dijous", "Divendres", "Dissabte"},  // c1
    {"Sunday", "Monanday", "Tysday", "Wadensday", "Fuirsday", "Friday", "Seturday"},  // s1
    {"Di-D\xf2mhnaich", "Di-Luain", "Di-M\xe0irt", "Di-Ciadain", "Di-Ardaoin", "Di-Haoine", "Di-S\xe0thairne"},  // s2
    {"Dydd Sul", "Dydd Llun", "Dydd Mawrth", "Dydd Mercher", "Dydd Iau", "Dydd Gwener", "Dydd Sadwrn"},  // w1
    {"Disul", "Dilun", "Dimeurzh", "Dimerc\x92her", "Diriaou", "Digwener", "Disadorn"},  // b1
    {"igandea", "astelehena", "asteartea", "asteazkena", "osteguna", "ostirala", "larunbata"},  // b2
    {"Sundag", "Mandag", "Tysdag", "Onsdag", "Forsdag", "Fredag", "Laurdag"},  // n1
    {"Sondag", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrydag", "Saterdag"},  // za
    {"sunnudagur", "m\xe1nadagur", "t\xfdsdagur", "mikudagur", "h\xf3sdagur", "fr\xedggjadagur", "leygardagur"},  // fo
    {"Sonndeg", "M\xe9indeg", "D\xebnschdeg", "M\xebttwoch", "Donneschdeg", "Freideg", "Samschdeg"},  // lu
    {"dimenge", "londi", "m\xe5rdi", "mierkidi", "djudi", "v\xe9nrdi", "semdi"},  // w2
};

// Columns run from January as tm_mon does, starting at 0. There is no table of short months: both
// this code and the name index of datetostrlang take the first three bytes of an entry, which are
// three characters because Latin-1 uses one byte for each. The results need not differ within a
// language: Irish March, April, May and June all shorten to "An ". Row 0 has to match strftime's
// %B in the C locale, since datetostrlang searches for it.
const char* const MONTH[udf::names::kLanguages][12] = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},  // uk
    {"Januar", "Februar", "M\xe4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"},  // de
    {"Janvier", "F\xe9vrier", "Mars", "Avril", "Mai", "Juin", "Juillet", "Ao\xfbt", "Septembre", "Octobre", "Novembre", "D\xe9" "cembre"},  // fr
    {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Guigno", "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"},  // it
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Setiembre", "Octubre", "Noviembre", "Diciembre"},  // es
    {"Janeiro", "Fevereiro", "Mar\xe7o", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"},  // pt
    {"Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus", "September", "October", "November", "December"},  // nl
    {"Januar", "Februar", "Mars", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Desember"},  // no
    {"Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September", "Oktober", "November", "December"},  // se
    {"Januar", "Februar", "Marts", "April", "Maj", "Juni", "Juli", "August", "September", "Oktober", "November", "December"},  // dk
    {"Tammikuu", "Helmikuu", "Maaliskuu", "Huhtikuu", "Toukokuu", "Kes\xe4kuu", "Hein\xe4kuu", "Elokuu", "Syyskuu", "Lokakuu", "Marraskuu", "Joulukuu"},  // fi
    {"Janu\xe1r", "Febru\xe1r", "M\xe1rcius", "\xc1prilis", "M\xe1jus", "J\xfanius", "J\xfalius", "Augusztus", "Szeptember", "Okt\xf3" "ber", "November", "December"},  // hu
    {"En\xe1ir", "Feabhra", "An M\xe1rta", "An t-Aibre\xe1n", "An Bhealtaine", "An Meitheamh", "I\xfail", "L\xfanasa", "Me\xe1n F\xf3mhair", "Deireadh F\xf3mhair", "Samhain", "Nollaig"},  // ie
    {"Jaanuar", "Veebruar", "M\xe4rts", "Aprill", "Mai", "Juuni", "Juuli", "August", "September", "Oktoober", "November", "Detsember"},  // ee
    {"jan\xfa" "ar", "febr\xfa" "ar", "mars", "apr\xedl", "ma\xed", "j\xfan\xed", "j\xfal\xed", "\xe1g\xfast", "september", "okt\xf3" "ber", "n\xf3vember", "desember"},  // is
    {"janar", "shkurt", "mars", "prill", "maj", "qershor", "korrik", "gusht", "shtator", "tetor", "n\xebntor", "dhjetor"},  // al
    {"Ianuarius", "Februarius", "Martius", "Aprilis", "Maius", "Iunius", "Iulius", "Augustus", "September", "October", "November", "December"},  // va
    {"Ianuarius", "Februarius", "Martius", "Aprilis", "Maius", "Iunius", "Iulius", "Augustus", "September", "October", "November", "December"},  // v1
    {"Gener", "Febrer", "Mar\xe7", "Abril", "Maig", "Juny", "Juliol", "Agost", "Setembre", "Octubre", "Novembre", "Desembre"},  // c1
    {"Januar", "Februar", "Mairch", "Apryle", "Mey", "Juin", "Julie", "Augist", "September", "October", "November", "Dizember"},  // s1
    {"an Faoilteach", "an Gearran", "an M\xe1rt", "an Giblean", "an Ceitean", "an t-\xd2g-mhios", "an t-luchar", "an L\xfanasdal", "an t-Sultain", "an D\xe0mhair", "an t-Samhain", "an D\xfa" "bhlachd"},  // s2
    {"Ionawr", "Chwefror", "Mawrth", "Ebrill", "Mai", "Mehefin", "Gorffennaf", "Awst", "Medi", "Hydref", "Tachwedd", "Rhagfyr"},  // w1
    {"Genver", "C'hwevrer", "Meurzh", "Ebrel", "Mae", "Mezheven", "Gouere", "Eost", "Gwengolo", "Here", "Miz Du", "Kerzu"},  // b1
    {"urtarrila", "otsaila", "martxoa", "apirila", "maiatza", "ekaina", "uztaila", "abuztua", "iraila", "urria", "azaroa", "abendua"},  // b2
    {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober", "november", "desember"},  // n1
    {"Januarie", "Februarie", "Maart", "April", "Mei", "Junie", "Julie", "Augustus", "September", "Oktober", "November", "Desember"},  // za
    {"januar", "februar", "mars", "apr\xedl", "mai", "juni", "juli", "august", "september", "oktober", "november", "desember"},  // fo
    {"Januar", "Februar", "M\xe4" "erz", "Abr\xebll", "Mee", "Juni", "Juli", "August", "September", "Oktouber", "November", "Dezember"},  // lu
    {"djanv\xee", "fevr\xee", "m\xe5ss", "avri", "may", "djun", "djulete", "awousse", "setimbe", "oct\xf4" "be", "n\xf4vimbe", "decimbe"},  // w2
};
// clang-format on

namespace {

using udf::names::kNameBuffer;

// The broken-down time of ts; false outside the server's date range, where
// the decoder's weekday and month are not to be trusted as table indexes.
bool decode(const ISC_QUAD* ts, struct tm& t) {
    // The high half of the timestamp is the day number and is all that matters here; the time of
    // day in the low half has no influence on a weekday or month name. The check comes before the
    // decoder is called, so a day out of range never reaches it.
    if (!udf::cal::in_range(ts->gds_quad_high)) return false;
    // Clearing the structure first means that a field the decoder leaves alone reads as zero and
    // not as stack garbage.
    t = {};
    isc_decode_date(ts, &t);
    // The two fields become column indexes of rows with 7 and 12 entries, so a value such as -1 or
    // 12 would read outside the row. A failure here ends as NULL in the SQL result, just as an
    // out-of-range day does.
    return t.tm_wday >= 0 && t.tm_wday < 7 && t.tm_mon >= 0 && t.tm_mon < 12;
}

// A 256-byte result buffer holding at most max bytes of s.
char* name_result(const char* s, std::size_t max) {
    auto* r = static_cast<char*>(udf::result_alloc(kNameBuffer));
    // Without memory the caller passes the null on, which makes the result NULL.
    if (!r) return nullptr;
    // The limit is held to one byte less than the buffer, so the NUL written at r[n] fits for
    // every max. strnlen stops at the limit or at the end of s, whichever comes first: "Woensdag"
    // with max 4 gives n = 4, and "Di" with max 4 gives n = 2.
    const std::size_t n = strnlen(s, max < kNameBuffer - 1 ? max : kNameBuffer - 1);
    std::memcpy(r, s, n);
    r[n] = '\0';
    return r;
}

// As a limit for name_result this means no cut at all for the tables' names, which are far shorter
// than the buffer.
constexpr std::size_t kWhole = kNameBuffer - 1;
// An unknown language code yields this text and not NULL, so a query can tell it from a NULL
// argument or a date out of range.
constexpr const char* kUnknown = "???";

// Chooses both the table and the cut: Dow and Month give the entry whole, DowShort gives at most
// four bytes of its entry, and MonthShort is derived from the MONTH table.
enum class Table { Dow, DowShort, Month, MonthShort };

// All eight exported functions end here. The checks run in the order nulls, date, language, so a
// date out of range gives NULL even when the code is unknown too. For 2009-09-25, a Friday,
// tm_wday is 5; with "de", row 1, Table::Dow picks DOW[1][5], "Freitag".
char* name_of(const ISC_QUAD* ts, const char* code, Table which) {
    if (udf::any_null(ts, code)) return nullptr;
    struct tm t;
    if (!decode(ts, t)) return nullptr;
    // A negative number stands for an unknown code. Any other is used directly as the row index,
    // so the rows of the three tables have to keep the order of decode_language's numbers; a new
    // language needs a row at the same place in each of them.
    const int lang = decode_language(code);
    // This return has to come before the switch, because a negative row would read in front of the
    // tables.
    if (lang < 0) return name_result(kUnknown, kWhole);
    // Three of the cases return straight from a table. MonthShort leaves the switch and is worked
    // out below, since its third byte may have to be changed.
    switch (which) {
        case Table::Dow: return name_result(DOW[lang][t.tm_wday], kWhole);
        // Four bytes keep real abbreviations whole, such as the Spanish "Mi\xe9r", and shorten the
        // rows that hold long names.
        case Table::DowShort: return name_result(DOWSHORT[lang][t.tm_wday], 4);
        case Table::Month: return name_result(MONTH[lang][t.tm_mon], kWhole);
        case Table::MonthShort: break;
    }
    const char* name = MONTH[lang][t.tm_mon];
    // A local copy, because the table's text is constant and the French rule overwrites a byte.
    // Three bytes of name and the NUL fill it exactly.
    char r[4];
    // Reads no further than the end of the name, so an entry shorter than three bytes would be
    // copied as it is.
    const std::size_t n = strnlen(name, 3);
    std::memcpy(r, name, n);
    r[n] = '\0';
    // French June and July: "Jun", "Jul" rather than "Jui" twice. Only for the
    // code written exactly "fr".
    if (std::strcmp(code, "fr") == 0 && n == 3 && r[1] == 'u' && name[3] != '\0') r[2] = name[3];
    // The array ends with this call, so the text is copied into a result buffer before returning.
    return name_result(r, 3);
}

// The functions without a language argument pass this code through the same path as a user's code,
// and rely on decode_language mapping it to row 0.
const char kEnglish[] = "us";

}  // namespace

UDF_EXPORT char* cdowlonglang(const ISC_QUAD* ts, const char* code) { return name_of(ts, code, Table::Dow); }
// For a Wednesday "de" gives "Mi", already short in the table, while "nl" gives "Woen", cut from
// "Woensdag".
UDF_EXPORT char* cdowshortlang(const ISC_QUAD* ts, const char* code) { return name_of(ts, code, Table::DowShort); }
UDF_EXPORT char* cmonthlonglang(const ISC_QUAD* ts, const char* code) { return name_of(ts, code, Table::Month); }
// The code's spelling matters here beyond the choice of the row: "fr" gives "Jun" for June and
// "FR" gives "Jui".
UDF_EXPORT char* cmonthshortlang(const ISC_QUAD* ts, const char* code) { return name_of(ts, code, Table::MonthShort); }
UDF_EXPORT char* cdowlong(const ISC_QUAD* ts) { return name_of(ts, kEnglish, Table::Dow); }
// The English entries have three letters, so the four-byte cut leaves them unchanged.
UDF_EXPORT char* cdowshort(const ISC_QUAD* ts) { return name_of(ts, kEnglish, Table::DowShort); }
UDF_EXPORT char* cmonthlong(const ISC_QUAD* ts) { return name_of(ts, kEnglish, Table::Month); }
// Takes the first three letters of the English month, so "March" becomes "Mar"; "May" is already
// complete.
UDF_EXPORT char* cmonthshort(const ISC_QUAD* ts) { return name_of(ts, kEnglish, Table::MonthShort); }

// Each entry describes one exported function to the server, so its arguments have to stand in the
// order of the C parameters: the timestamp, then the code where there is one. The results are
// declared Latin-1 because the table bytes are returned without conversion; under another
// character set a byte such as \xe4 would be read as something else. The examples also record the
// edge cases, among them the unknown code "zz" and the difference between "fr" and "FR".
UDF_REGISTER(
    UDF_FUNCTION(cdowlonglang, ret_cstring(kShort, Charset::Latin1),
                 {timestamp("ts"), cstring("lang", kShort, Charset::Latin1)})
        .doc("The weekday name of ts in the language of the code lang (uk or us, de, fr, ... w2); \"???\" for an unknown code.")
        .example("cdowlonglang(TIMESTAMP '2009-09-28 10:00:00', 'pt')", "Segunda-feira")
        .example("cdowlonglang(TIMESTAMP '2009-09-28 10:00:00', 'zz')", "???"),
    UDF_FUNCTION(cdowshortlang, ret_cstring(kShort, Charset::Latin1),
                 {timestamp("ts"), cstring("lang", kShort, Charset::Latin1)})
        .doc("The short weekday name of ts in the language of lang, cut after its fourth byte.")
        .example("cdowshortlang(TIMESTAMP '2009-09-30 10:00:00', 'nl')", "Woen"),
    UDF_FUNCTION(cmonthlonglang, ret_cstring(kShort, Charset::Latin1),
                 {timestamp("ts"), cstring("lang", kShort, Charset::Latin1)})
        .doc("The month name of ts in the language of lang.")
        .example("cmonthlonglang(TIMESTAMP '2009-03-05 10:00:00', 'de')", "März"),
    UDF_FUNCTION(cmonthshortlang, ret_cstring(kShort, Charset::Latin1),
                 {timestamp("ts"), cstring("lang", kShort, Charset::Latin1)})
        .doc("The month name of ts in the language of lang, cut after its third byte; with lang "
             "written fr, June and July are Jun and Jul.")
        .example("cmonthshortlang(TIMESTAMP '2009-06-05 10:00:00', 'fr')", "Jun")
        .example("cmonthshortlang(TIMESTAMP '2009-06-05 10:00:00', 'FR')", "Jui"),
    UDF_FUNCTION(cdowlong, ret_cstring(kShort, Charset::Latin1), {timestamp("ts")})
        .doc("The English weekday name of a timestamp.")
        .example("cdowlong(TIMESTAMP '2009-09-25 14:05:09')", "Friday"),
    UDF_FUNCTION(cdowshort, ret_cstring(kShort, Charset::Latin1), {timestamp("ts")})
        .doc("The English short weekday name of a timestamp.")
        .example("cdowshort(TIMESTAMP '2009-09-24 14:05:09')", "Thu"),
    UDF_FUNCTION(cmonthlong, ret_cstring(kShort, Charset::Latin1), {timestamp("ts")})
        .doc("The English month name of a timestamp.")
        .example("cmonthlong(TIMESTAMP '2009-03-05 14:05:09')", "March"),
    UDF_FUNCTION(cmonthshort, ret_cstring(kShort, Charset::Latin1), {timestamp("ts")})
        .doc("The English short month name of a timestamp (three letters).")
        .example("cmonthshort(TIMESTAMP '2009-03-05 14:05:09')", "Mar"))
