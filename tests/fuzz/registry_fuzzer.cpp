// One libFuzzer harness for every registered SQL function.
//
// The input is decoded into arguments of the types the registry declares,
// the entry point is called through its registry entry, and its result is
// released as the server would release it. A function is fuzzed by being
// registered; there is no code per function.
//
//   UDF_FUZZ_FUNCTION=mid registry_fuzzer -max_total_time=10   one function
//   registry_fuzzer                                             all: the first two bytes choose
//   UDF_FUZZ_LIST=1 registry_fuzzer                             print the names and exit
//   UDF_FUZZ_SEEDS=<dir> UDF_FUZZ_SEED_FROM=<a.test:b.test> registry_fuzzer
//                                   write seeds made of the literals of SQL test files
//
// Input format, per argument: a control byte, then a payload of a 2-byte
// little-endian length and that many bytes (cut at the end of the input).
//   control bit 0: SQL NULL (arguments declared NULL; a BLOB gets a null handle)
//   control bit 1: a text in a buffer of its whole declared size, zeroed
//                  beyond the text as the server passes it (else exactly
//                  strlen + 1 bytes, so that any over-read shows)
//   control bits 2-7: 0 = value from the payload (decimal text, else raw
//                  bytes), otherwise one of the type's edge values; for a
//                  BLOB the segment size and the lies its record tells
// The same layout serves every type, so seeds need not know the signature.
//
// The file library's functions create and read the files their texts name:
// the harness runs in a directory of its own, and the texts of fileudf
// functions are confined to it (no leading '/', no "..").
#include <ibase.h>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "declarations.h"
#include "support/fake_blob.h"

using namespace udf;

namespace {

std::vector<const reg::Function*> g_functions;

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    std::string payload() {
        std::size_t len = byte();
        len |= static_cast<std::size_t>(byte()) << 8;
        if (len > n) len = n;
        std::string s(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        return s;
    }
};

template <class T>
T raw(const std::string& s) {
    T v{};
    std::memcpy(&v, s.data(), std::min(sizeof v, s.size()));
    return v;
}

bool as_integer(const std::string& s, long long& v) {
    if (s.empty() || s.size() > 30) return false;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

ISC_LONG int_value(unsigned sel, const std::string& s) {
    static const std::int64_t edge[] = {INT_MIN,    INT_MAX,     -1,          0,     1,     2,     7,      8,
                                        9,          31,          32,          33,    63,    64,    255,    256,
                                        32765,      32766,       32767,       32768, 65535, 65536, -32768, 100000,
                                        2000000000, INT_MIN + 1, INT_MAX - 1, 1000,  9999,  10000, 1583,   2300};
    if (sel) return static_cast<ISC_LONG>(edge[(sel - 1) % (sizeof edge / sizeof *edge)]);
    long long v;
    if (as_integer(s, v)) return static_cast<ISC_LONG>(static_cast<std::uint32_t>(static_cast<unsigned long long>(v)));
    return raw<ISC_LONG>(s);
}

double dbl_value(unsigned sel, const std::string& s) {
    static const double edge[] = {NAN,          INFINITY, -INFINITY,    DBL_MAX,       -DBL_MAX, DBL_MIN, DBL_MIN / 4,
                                  -DBL_MIN / 4, 0.0,      -0.0,         1e308,         -1e308,   1e-308,  0.5,
                                  -0.5,         1.5,      2147483648.0, -2147483649.0, 1e19,     -1e19,   1e25,
                                  180.0,        90.0,     0.6,          23.99999999,   24.0};
    if (sel) return edge[(sel - 1) % (sizeof edge / sizeof *edge)];
    if (!s.empty() && s.size() < 40) {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (end && *end == '\0') return v;
    }
    return raw<double>(s);
}

ISC_QUAD ts_value(unsigned sel, const std::string& s) {
    // Day numbers of the server: 0001-01-01 is -678575, 9999-12-31 is 2973483.
    static const ISC_QUAD edge[] = {{-678575, 0},
                                    {2973483, 863999999},
                                    {0, 0},
                                    {55099, 507090000},
                                    {-678576, 0},
                                    {2973484, 0},
                                    {INT_MIN, 0},
                                    {INT_MAX, 0},
                                    {55099, 864000000},
                                    {55099, static_cast<ISC_ULONG>(0xFFFFFFFFu)},
                                    {15078, 0},
                                    {51544, 0}};
    if (sel) return edge[(sel - 1) % (sizeof edge / sizeof *edge)];
    return raw<ISC_QUAD>(s);
}

ISC_TIME time_value(unsigned sel, const std::string& s) {
    static const ISC_TIME edge[] = {0, 863999999, 864000000, 0xFFFFFFFFu, 432000000, 1, 9999, 36000000};
    if (sel) return edge[(sel - 1) % (sizeof edge / sizeof *edge)];
    long long v;
    if (as_integer(s, v)) return static_cast<ISC_TIME>(v);
    return raw<ISC_TIME>(s);
}

// Everything an argument list owns during one call.
struct Call {
    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<std::unique_ptr<fake::FakeBlob>> blobs;
    std::vector<std::unique_ptr<std::uint8_t[]>> values;
    std::vector<void*> args;

    template <class T>
    void* value(T v) {
        values.emplace_back(new std::uint8_t[sizeof(T)]);
        std::memcpy(values.back().get(), &v, sizeof v);
        return values.back().get();
    }
};

int declared_bytes(const reg::Arg& a) { return a.length * (a.charset == reg::Charset::Utf8 ? 4 : 1); }

void* decode(Call& c, const reg::Arg& a, Reader& in) {
    const std::uint8_t ctl = in.byte();
    std::string s = in.payload();
    const unsigned sel = ctl >> 2;
    if ((ctl & 1) && a.null && a.type != reg::Type::Blob) return nullptr;
    // An argument declared without NULL receives a pointer to zero for NULL.
    if ((ctl & 1) && !a.null && a.type != reg::Type::Blob) s.clear();
    switch (a.type) {
        case reg::Type::CString: {
            const std::size_t cap = static_cast<std::size_t>(declared_bytes(a));
            std::size_t len = strnlen(s.data(), s.size());
            if (len > cap) len = cap;
            const std::size_t size = (ctl & 2) ? cap + 1 : len + 1;
            c.texts.emplace_back(new char[size]());
            std::memcpy(c.texts.back().get(), s.data(), len);
            // A file name stays a name in the working directory (a scratch
            // directory, see run_fuzz.sh): fuzzed paths must not reach the
            // machine's files.
            if (a.length == reg::kPath) std::replace(c.texts.back().get(), c.texts.back().get() + len, '/', '_');
            return c.texts.back().get();
        }
        case reg::Type::Integer:
        case reg::Type::Date: return c.value<ISC_LONG>((ctl & 1) ? 0 : int_value(sel, s));
        case reg::Type::SmallInt: return c.value<ISC_SHORT>((ctl & 1) ? 0 : static_cast<ISC_SHORT>(int_value(sel, s)));
        case reg::Type::Double: return c.value<double>((ctl & 1) ? 0.0 : dbl_value(sel, s));
        case reg::Type::Timestamp: return c.value<ISC_QUAD>((ctl & 1) ? ISC_QUAD{0, 0} : ts_value(sel, s));
        case reg::Type::Time: return c.value<ISC_TIME>((ctl & 1) ? 0 : time_value(sel, s));
        case reg::Type::Blob: {
            static const std::size_t seg_sizes[] = {65535, 1, 2, 3, 7, 100, 4096, 32767, 65534};
            const std::size_t seg = seg_sizes[sel % (sizeof seg_sizes / sizeof *seg_sizes)];
            c.blobs.push_back(std::make_unique<fake::FakeBlob>(fake::split(s, seg)));
            fake::FakeBlob& b = *c.blobs.back();
            if (ctl & 1) b.set_null();
            // Records that lie about their sizes.
            switch ((sel >> 4) & 3) {
                case 1: b.rec.blob_total_length = static_cast<ISC_LONG>(s.size() / 2); break;
                case 2: b.rec.blob_max_segment = 0; break;
                case 3:
                    b.rec.blob_total_length = static_cast<ISC_LONG>(s.size() * 3 + 10);
                    b.stop_after = 1;
                    break;
            }
            return b.get();
        }
        case reg::Type::None: break;
    }
    return nullptr;
}

// A path the file functions may use: relative, without "..".
void confine(char* s) {
    std::string p = s;
    std::string out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '/' && (out.empty() || out.back() == '/')) continue;
        if (p[i] == '.' && i + 1 < p.size() && p[i + 1] == '.') {
            ++i;
            continue;
        }
        out += p[i];
    }
    std::memcpy(s, out.c_str(), out.size() + 1);
}

bool g_confine_paths = false;  // a file function is among the targets
std::vector<const reg::Function*> g_file_functions;

void run(const reg::Function& f, Reader in) {
    const bool file_function = std::find(g_file_functions.begin(), g_file_functions.end(), &f) != g_file_functions.end();
    Call c;
    const std::size_t n = reg::arg_count(f);
    for (std::size_t i = 0; i < n; ++i) {
        if (f.result.form == reg::Form::Parameter && static_cast<int>(i) + 1 == f.result.parameter) {
            // The result BLOB: a fresh, empty one, as the server passes.
            c.blobs.push_back(std::make_unique<fake::FakeBlob>());
            c.blobs.back()->keep = false;
            c.args.push_back(c.blobs.back()->get());
            continue;
        }
        c.args.push_back(decode(c, f.args[i], in));
        if (file_function && f.args[i].type == reg::Type::CString && c.args.back())
            confine(static_cast<char*>(c.args.back()));
    }
    reg::CallResult out{};
    f.invoke(c.args.data(), &out);
    if (f.result.form == reg::Form::FreeIt) {
        void* r = out.pointer;
        if (r && f.result.type == reg::Type::CString) {
            // Read the whole text back, as the server copies it into the row.
            const char* t = static_cast<const char*>(r);
            const std::size_t len = std::strlen(t);
            // A text longer than its declaration must meet the server's
            // truncation error: shorter than 65,536 bytes (the server wraps
            // the length beyond) and not blank just past the declared length
            // (the server drops blanks there silently).
            const auto declared = static_cast<std::size_t>(f.result.length);
            if (f.result.charset != reg::Charset::Utf8 && len > declared && (len >= 65536 || t[declared] == ' ')) {
                std::fprintf(stderr, "%s: a result of %zu bytes for CSTRING(%zu) would reach the caller cut silently\n",
                             f.name, len, declared);
                std::abort();
            }
            // A UTF-8 result of more characters than declared: the server
            // cuts its bytes at 4 per declared character (inside a character
            // that is "Malformed string") and drops an excess of blanks.
            if (f.result.charset == reg::Charset::Utf8) {
                std::size_t chars = 0, k = len;
                for (std::size_t i = 0; i < len; ++i)
                    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && chars++ == declared) k = i;
                const bool split = len > 4 * declared && (static_cast<unsigned char>(t[4 * declared]) & 0xC0) == 0x80;
                const bool blank = k < len && std::strspn(t + k, " ") == len - k;
                if (len >= 65536 || split || blank) {
                    std::fprintf(stderr,
                                 "%s: a UTF-8 result of %zu characters (%zu bytes) for CSTRING(%zu) would reach "
                                 "the caller cut or be called malformed\n",
                                 f.name, chars, len, declared);
                    std::abort();
                }
            }
        }
        std::free(r);  // outside the server ib_util_malloc is malloc
    }
}

// Literals of SQL test files: quoted texts ('' is a quote) and numbers.
std::vector<std::string> literals(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            std::string s;
            for (++i; i < text.size(); ++i) {
                if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
                    s += '\'';
                    ++i;
                } else if (text[i] == '\'') {
                    break;
                } else {
                    s += text[i];
                }
            }
            out.push_back(s);
        } else if ((text[i] == '-' || std::isdigit(static_cast<unsigned char>(text[i]))) &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            std::size_t j = i + 1;
            while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
            if (j > i + (text[i] == '-' ? 1 : 0)) out.push_back(text.substr(i, j - i));
            i = j - 1;
        }
    }
    return out;
}

void write_seeds(const char* dir, const char* from) {
    std::vector<std::string> lits;
    std::stringstream files(from);
    std::string file;
    while (std::getline(files, file, ':')) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        for (auto& l : literals(s.str())) lits.push_back(l);
    }
    // Seeds of up to four arguments each, from consecutive literals.
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < lits.size(); i += 2, ++k) {
        std::string seed;
        for (std::size_t j = i; j < i + 4 && j < lits.size(); ++j) {
            const std::string& l = lits[j].size() > 65535 ? lits[j].substr(0, 65535) : lits[j];
            seed += '\0';
            seed += static_cast<char>(l.size() & 0xFF);
            seed += static_cast<char>(l.size() >> 8);
            seed += l;
        }
        std::ofstream(std::string(dir) + "/seed_" + std::to_string(k), std::ios::binary) << seed;
    }
    std::printf("%zu seeds from %zu literals\n", k, lits.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* only = std::getenv("UDF_FUZZ_FUNCTION");
    for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
        for (auto& e : decl::functions(m))
            if (!only || std::strcmp(only, e.function->name) == 0) {
                g_functions.push_back(e.function);
                if (m == reg::Module::Fileudf) {
                    g_confine_paths = true;
                    g_file_functions.push_back(e.function);
                }
            }
    if (std::getenv("UDF_FUZZ_LIST")) {
        for (auto* f : g_functions) std::printf("%s\n", f->name);
        std::exit(0);
    }
    if (const char* dir = std::getenv("UDF_FUZZ_SEEDS")) {
        write_seeds(dir, std::getenv("UDF_FUZZ_SEED_FROM") ? std::getenv("UDF_FUZZ_SEED_FROM") : "");
        std::exit(0);
    }
    if (g_confine_paths) {
        // Files go into a directory of the harness's own (left for inspection).
        char dir[] = "/tmp/udf-fuzz-files.XXXXXX";
        if (!mkdtemp(dir) || chdir(dir) != 0) {
            std::fprintf(stderr, "cannot make a directory for the file functions\n");
            std::exit(2);
        }
    }
    if (g_functions.empty()) {
        std::fprintf(stderr, "no registered function named %s\n", only ? only : "(any)");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const reg::Function* f = g_functions.front();
    if (g_functions.size() > 1) {
        std::size_t pick = in.byte();
        pick |= static_cast<std::size_t>(in.byte()) << 8;
        f = g_functions[pick % g_functions.size()];
    }
    run(*f, in);
    return 0;
}
