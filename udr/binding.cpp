// The UDR binding: every SQL function of the library this module is linked
// with, served through Firebird's external-routine engine (ENGINE UDR).
//
// One factory per registry entry, made from the entry's data; no function has
// code of its own here. When a function is declared or first used, the
// binding sets every field of its messages to the type the entry point reads
// or gives, whatever the declaration says; the engine converts between the
// declared types and these as CAST does, and a declaration it cannot convert
// is refused (udf/declared_type.h). For each call the binding
//   - answers the NULL rule of the entry (any NULL gives NULL without a call;
//     null_is_value passes a null pointer; an argument declared without NULL
//     reads SQL NULL as 0 or ''),
//   - copies each VARCHAR into a NUL-terminated buffer (an embedded NUL ends
//     the text, as in a CSTRING),
//   - hands BLOB arguments to the function as the BLOB record it already
//     takes, backed by the attachment's blob interface; a RETURNS PARAMETER
//     function writes a new BLOB that becomes the result,
//   - copies the result into the output message and frees it: inside this
//     module ib_util_malloc is plain malloc (below), never the server's pool.
//     A text longer than the declared result is "string right truncation".
#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "udf/declared_type.h"
#include "udf/registry.h"

using namespace Firebird;
namespace reg = udf::reg;

// The result allocator of the functions linked into this module. The version
// script keeps it local, so the functions bind to it and not to ib_util.
extern "C" void* ib_util_malloc(long n) { return n > 0 ? std::malloc(static_cast<std::size_t>(n)) : nullptr; }

namespace {

struct Field {
    unsigned offset = 0;
    unsigned null_offset = 0;
    unsigned length = 0;  // bytes (a VARCHAR's without its 2-byte count)
    unsigned charset = 0;
};

struct Layout {
    unsigned in_count = 0;
    Field in[reg::kMaxArgs];
    Field out;
};

// Firebird's character set numbers.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetLatin1 = 21;
constexpr unsigned kCharsetWin1251 = 52;

// The bit of a message field's SQL type that gives the field a NULL flag, and
// the flag's values.
constexpr unsigned kNullable = 1;
constexpr ISC_SHORT kIsNull = -1;
constexpr ISC_SHORT kNotNull = 0;

unsigned charset_id(reg::Charset c) {
    switch (c) {
        case reg::Charset::None: return kCharsetNone;
        case reg::Charset::Octets: return kCharsetOctets;
        case reg::Charset::Utf8: return kCharsetUtf8;
        case reg::Charset::Latin1: return kCharsetLatin1;
        case reg::Charset::Win1251: return kCharsetWin1251;
    }
    return kCharsetNone;
}

unsigned sql_type(reg::Type t) {
    switch (t) {
        case reg::Type::Integer: return SQL_LONG;
        case reg::Type::SmallInt: return SQL_SHORT;
        case reg::Type::Double: return SQL_DOUBLE;
        case reg::Type::CString: return SQL_VARYING;
        case reg::Type::Timestamp: return SQL_TIMESTAMP;
        case reg::Type::Date: return SQL_TYPE_DATE;
        case reg::Type::Time: return SQL_TYPE_TIME;
        case reg::Type::Blob: return SQL_BLOB;
        case reg::Type::None: break;
    }
    return 0;
}

std::size_t value_size(reg::Type t) {
    switch (t) {
        case reg::Type::SmallInt: return sizeof(ISC_SHORT);
        case reg::Type::Double: return sizeof(double);
        case reg::Type::Timestamp: return sizeof(ISC_QUAD);
        case reg::Type::Integer:
        case reg::Type::Date:
        case reg::Type::Time: return sizeof(ISC_LONG);
        default: return 0;
    }
}

[[noreturn]] void raise(ThrowStatusWrapper* status, const std::string& text) {
    const ISC_STATUS v[] = {isc_arg_gds, isc_random, isc_arg_string, reinterpret_cast<ISC_STATUS>(text.c_str()),
                            isc_arg_end};
    throw FbException(status, v);
}

// The engine's own error for a text longer than its declaration.
[[noreturn]] void raise_truncation(ThrowStatusWrapper* status, std::size_t expected, std::size_t actual) {
    const ISC_STATUS v[] = {isc_arg_gds,    isc_arith_except,
                            isc_arg_gds,    isc_string_truncation,
                            isc_arg_gds,    isc_trunc_limits,
                            isc_arg_number, static_cast<ISC_STATUS>(expected),
                            isc_arg_number, static_cast<ISC_STATUS>(actual),
                            isc_arg_end};
    throw FbException(status, v);
}

// The engine refuses an infinite or NaN double from a UDF with these errors;
// a UDR result would pass unchecked, so the binding raises the same.
void check_double(ThrowStatusWrapper* status, double d, const std::string& name) {
    if (std::isfinite(d)) return;
    const ISC_STATUS v[] = {isc_arg_gds,    isc_expression_eval_err,
                            isc_arg_gds,    std::isnan(d) ? isc_udf_fp_nan : isc_udf_fp_overflow,
                            isc_arg_string, reinterpret_cast<ISC_STATUS>(name.c_str()),
                            isc_arg_end};
    throw FbException(status, v);
}

// One field of a message: as declared, or as the entry point reads or gives it.
struct FieldType {
    unsigned type = 0;  // SQL type, without the null bit
    int sub_type = 0;
    unsigned length = 0;  // bytes (a VARCHAR's without its 2-byte count)
    int scale = 0;
    unsigned charset = 0;
};

// The longest VARCHAR a message holds, in bytes.
constexpr unsigned kMaxVarchar = 32765;

FieldType declared_field(ThrowStatusWrapper* status, IMessageMetadata* m, unsigned i) {
    FieldType d;
    d.type = m->getType(status, i) & ~kNullable;
    d.sub_type = m->getSubType(status, i);
    d.length = m->getLength(status, i);
    d.scale = m->getScale(status, i);
    d.charset = m->getCharSet(status, i);
    return d;
}

// The field the entry point reads (an argument) or gives (the result) for a
// declared field: the entry's own type, so that the engine converts between
// the two as CAST does; every property is set, none is left from the
// declaration. A text holds as many characters as the declared text (the
// registry's length when the declaration is no text) in the entry's
// character set; in NONE or OCTETS, whose characters are bytes, a declared
// text keeps its bytes.
FieldType entry_field(const FieldType& declared, reg::Type t, int length, reg::Charset cs) {
    namespace dt = udf::declared;
    FieldType f;
    f.type = sql_type(t);
    switch (t) {
        case reg::Type::CString: {
            f.charset = charset_id(cs);
            const unsigned per_char = dt::bytes_per_char(f.charset);
            unsigned bytes = static_cast<unsigned>(length > 0 ? length : 0) * per_char;
            if (dt::kind_of_sql(declared.type) == dt::Kind::Text) {
                const bool as_bytes = cs == reg::Charset::None || cs == reg::Charset::Octets;
                bytes = as_bytes ? declared.length : declared.length / dt::bytes_per_char(declared.charset) * per_char;
            }
            f.length = std::min(bytes, kMaxVarchar / per_char * per_char);
            break;
        }
        case reg::Type::Blob: f.length = sizeof(ISC_QUAD); break;
        default: f.length = static_cast<unsigned>(value_size(t)); break;
    }
    return f;
}

void set_field(ThrowStatusWrapper* status, IMetadataBuilder* b, unsigned i, const FieldType& f) {
    b->setType(status, i, f.type | kNullable);
    b->setLength(status, i, f.length);
    b->setSubType(status, i, f.sub_type);
    b->setScale(status, i, f.scale);
    b->setCharSet(status, i, f.charset);
}

Field field_of(ThrowStatusWrapper* status, IMessageMetadata* m, unsigned i) {
    Field f;
    f.offset = m->getOffset(status, i);
    f.null_offset = m->getNullOffset(status, i);
    f.length = m->getLength(status, i);
    f.charset = m->getCharSet(status, i);
    return f;
}

Layout layout_of(ThrowStatusWrapper* status, IMessageMetadata* in, IMessageMetadata* out) {
    Layout l;
    l.in_count = in->getCount(status);
    for (unsigned i = 0; i < l.in_count && i < reg::kMaxArgs; ++i) l.in[i] = field_of(status, in, i);
    l.out = field_of(status, out, 0);
    return l;
}

// The function's SQL name (with its package, if any), for the errors.
std::string routine_name(ThrowStatusWrapper* status, IRoutineMetadata* metadata) {
    const char* package = metadata->getPackage(status);
    const char* name = metadata->getName(status);
    std::string n = name ? name : "";
    return package && *package ? std::string(package) + "." + n : n;
}

struct Released {
    void operator()(IReferenceCounted* p) const {
        if (p) p->release();
    }
};
template <class T>
using Ref = std::unique_ptr<T, Released>;

// ---- BLOB records backed by the attachment's blob interface ----

struct BlobArg {
    blobcallback record{};  // first: the record's handle is this object
    IBlob* blob = nullptr;
    ThrowStatusWrapper* status = nullptr;
    std::exception_ptr error;  // a failure inside a segment call, raised after the function returns

    static BlobArg* of(void* h) { return static_cast<BlobArg*>(h); }

    static short get(void* h, ISC_UCHAR* buf, ISC_USHORT size, ISC_USHORT* len) {
        BlobArg* b = of(h);
        *len = 0;
        if (b->error) return 0;
        try {
            unsigned got = 0;
            const int r = b->blob->getSegment(b->status, size, buf, &got);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) return 0;
            *len = static_cast<ISC_USHORT>(got);
            return 1;
        } catch (...) {
            b->error = std::current_exception();
            return 0;
        }
    }

    static void put(void* h, const ISC_UCHAR* buf, ISC_USHORT size) {
        BlobArg* b = of(h);
        if (b->error) return;
        try {
            b->blob->putSegment(b->status, size, buf);
        } catch (...) {
            b->error = std::current_exception();
        }
    }

    static ISC_LONG seek(void*, ISC_USHORT, ISC_LONG) { return -1; }

    void init(ThrowStatusWrapper* st) {
        status = st;
        record.blob_get_segment = &get;
        record.blob_put_segment = &put;
        record.blob_lseek = &seek;
        record.blob_handle = nullptr;  // SQL NULL until a blob is opened
    }

    // Opens a BLOB argument as stored. Without a parameter block the engine
    // would filter a text BLOB into the attachment's character set: other
    // bytes and lengths than the legacy call reads, and a dear filter set-up
    // (signal handlers) in every call on the BLOB.
    void open(IAttachment* att, ITransaction* tra, const ISC_QUAD* id) {
        static const unsigned char bpb[] = {isc_bpb_version1, isc_bpb_target_type, 1, isc_blob_untyped};
        blob = att->openBlob(status, tra, const_cast<ISC_QUAD*>(id), sizeof bpb, bpb);
        record.blob_handle = this;
        static const unsigned char items[] = {isc_info_blob_num_segments, isc_info_blob_max_segment,
                                              isc_info_blob_total_length};
        unsigned char info[64] = {};
        blob->getInfo(status, sizeof items, items, sizeof info, info);
        for (unsigned p = 0; p + 3 <= sizeof info && info[p] != isc_info_end;) {
            const unsigned char item = info[p];
            const unsigned n = info[p + 1] | (info[p + 2] << 8);
            p += 3;
            if (p + n > sizeof info) break;
            std::int64_t v = 0;
            for (unsigned k = 0; k < n && k < 8; ++k) v |= static_cast<std::int64_t>(info[p + k]) << (8 * k);
            const auto value = static_cast<ISC_LONG>(v);
            if (item == isc_info_blob_num_segments) record.blob_number_segments = value;
            if (item == isc_info_blob_max_segment) record.blob_max_segment = value;
            if (item == isc_info_blob_total_length) record.blob_total_length = value;
            p += n;
        }
    }

    void create(IAttachment* att, ITransaction* tra, ISC_QUAD* id) {
        blob = att->createBlob(status, tra, id, 0, nullptr);
        record.blob_handle = this;
    }

    // Closes the blob (a new one is kept).
    void close() {
        IBlob* b = blob;
        blob = nullptr;
        try {
            b->close(status);  // releases the interface on success
        } catch (...) {
            b->release();
            throw;
        }
    }

    // Drops the blob without raising (a new one is discarded).
    void abandon() noexcept {
        if (!blob) return;
        IBlob* b = blob;
        blob = nullptr;
        try {
            b->cancel(status);
        } catch (...) {
            status->clearException();
            b->release();
        }
    }

    ~BlobArg() { abandon(); }
};

// ---- one function as the engine sees it ----

// The engine makes one Call per function and attachment (newItem, when the
// function's metadata is loaded into the attachment's cache) and disposes of
// it with that cache; an attachment runs one request at a time, so a Call is
// not entered twice at once. Its buffers are still guarded: a second caller
// at the same time (an engine that shares the object between attachments)
// gets buffers of its own for that call instead of sharing them.
class Call final : public IExternalFunctionImpl<Call, ThrowStatusWrapper> {
public:
    Call(const reg::Function& f, const Layout& l, std::string name)
        : f_(f), n_(reg::arg_count(f)), sql_n_(reg::sql_arg_count(f)), name_(std::move(name)), out_(l.out) {
        for (std::size_t i = 0; i < sql_n_; ++i) {
            const reg::Arg& a = f.args[i];
            Place& p = args_[i];
            p.type = a.type;
            p.null_pointer = a.null;
            p.offset = l.in[i].offset;
            p.null_offset = l.in[i].null_offset;
            p.length = l.in[i].length;
            if (!f.nulls_as_values && a.null && a.type != reg::Type::Blob)
                null_checks_[null_check_count_++] = p.null_offset;
            if (a.type == reg::Type::CString) text_room_ += p.length + 1u;
            if (a.type == reg::Type::Blob) blobs_ = true;
        }
        if (f.result.form == reg::Form::Parameter) blobs_ = true;
        if (text_room_) texts_.reset(new char[text_room_]);
        result_ = result_kind(f.result);
    }

    void dispose() override { delete this; }

    void getCharSet(ThrowStatusWrapper*, IExternalContext*, char*, unsigned) override {}

    void execute(ThrowStatusWrapper* status, IExternalContext* context, void* in_msg, void* out_msg) override {
        const auto* in = static_cast<const unsigned char*>(in_msg);
        auto* out = static_cast<unsigned char*>(out_msg);
        if (null_rule_applies(in)) {
            set_null(out, true);
            return;
        }
        Buffers buffers(*this);
        Arguments args(status);
        read_arguments(context, in, buffers.texts, args);
        reg::CallResult r{};
        f_.invoke(args.argv, &r);
        // A result buffer is this module's malloc memory: freed on every path.
        struct Owned {
            void* p;
            ~Owned() { std::free(p); }
        } owned{f_.result.form == reg::Form::FreeIt ? r.pointer : nullptr};
        args.finish(sql_n_);
        store_result(status, args, r, out);
    }

private:
    // Where an argument is in the input message and how it is handed over.
    struct Place {
        reg::Type type = reg::Type::None;
        bool null_pointer = false;  // declared NULL: SQL NULL is a null pointer
        unsigned offset = 0, null_offset = 0, length = 0;
    };

    // The result forms, as store_result writes them.
    enum class ResultKind : unsigned char { Double, SmallInt, Integer, Blob, Text, DoubleAt, ValueAt };

    static ResultKind result_kind(const reg::Result& r) {
        switch (r.form) {
            case reg::Form::ByValue:
                return r.type == reg::Type::Double     ? ResultKind::Double
                       : r.type == reg::Type::SmallInt ? ResultKind::SmallInt
                                                       : ResultKind::Integer;
            case reg::Form::Parameter: return ResultKind::Blob;
            case reg::Form::FreeIt:
            case reg::Form::Argument: break;
        }
        return r.type == reg::Type::CString  ? ResultKind::Text
               : r.type == reg::Type::Double ? ResultKind::DoubleAt
                                             : ResultKind::ValueAt;
    }

    // The text buffer of this Call, or a buffer of this call's own while
    // another call holds it.
    struct Buffers {
        Call& call;
        bool mine;
        std::unique_ptr<char[]> own;
        char* texts;
        explicit Buffers(Call& c) : call(c), mine(c.text_room_ && !c.busy_.exchange(true, std::memory_order_acquire)) {
            if (!mine && c.text_room_) own.reset(new char[c.text_room_]);
            texts = mine ? c.texts_.get() : own.get();
        }
        ~Buffers() {
            if (mine) call.busy_.store(false, std::memory_order_release);
        }
        Buffers(const Buffers&) = delete;
        Buffers& operator=(const Buffers&) = delete;
    };

    // The argument pointers of one call and the BLOB records behind them.
    struct Arguments {
        ThrowStatusWrapper* status;
        Ref<IAttachment> att;
        Ref<ITransaction> tra;
        void* argv[reg::kMaxArgs] = {};
        // The records of the BLOB arguments and result, made in their slots
        // of raw storage; the other slots are left untouched (clearing the
        // whole array cost more than the rest of the binding's work per call).
        struct Blobs {
            alignas(BlobArg) unsigned char raw[reg::kMaxArgs][sizeof(BlobArg)];
            unsigned made = 0;  // bit i: the record of slot i is made
            static_assert(reg::kMaxArgs <= 32, "one bit of made per slot");
            Blobs() {}  // raw stays uninitialised
            Blobs(const Blobs&) = delete;
            Blobs& operator=(const Blobs&) = delete;
            ~Blobs() {
                for (std::size_t i = reg::kMaxArgs; i-- > 0;)
                    if (BlobArg* b = at(i)) b->~BlobArg();
            }
            BlobArg& make(std::size_t i) {
                auto* b = new (raw[i]) BlobArg;
                made |= 1u << i;
                return *b;
            }
            BlobArg* at(std::size_t i) {
                return (made >> i & 1u) ? std::launder(reinterpret_cast<BlobArg*>(raw[i])) : nullptr;
            }
        };
        std::optional<Blobs> blobs;  // made only for a function with BLOBs
        ISC_QUAD new_blob{};
        explicit Arguments(ThrowStatusWrapper* s) : status(s) {}

        // After the call: a failure inside a segment call is raised; the
        // argument BLOBs are closed.
        void finish(std::size_t sql_n) {
            if (!blobs) return;
            for (std::size_t i = 0; i < reg::kMaxArgs; ++i)
                if (BlobArg* b = blobs->at(i); b && b->error) std::rethrow_exception(b->error);
            for (std::size_t i = 0; i < sql_n; ++i)
                if (BlobArg* b = blobs->at(i); b && b->blob) b->close();
        }
    };

    static bool is_null(const unsigned char* in, unsigned null_offset) {
        ISC_SHORT flag;
        std::memcpy(&flag, in + null_offset, sizeof flag);
        return flag != kNotNull;
    }

    void set_null(unsigned char* out, bool null) const {
        const ISC_SHORT flag = null ? kIsNull : kNotNull;
        std::memcpy(out + out_.null_offset, &flag, sizeof flag);
    }

    // Any NULL among the arguments the rule reads gives NULL without a call.
    bool null_rule_applies(const unsigned char* in) const {
        for (unsigned k = 0; k < null_check_count_; ++k)
            if (is_null(in, null_checks_[k])) return true;
        return false;
    }

    void read_arguments(IExternalContext* context, const unsigned char* in, char* texts, Arguments& a) const {
        static const double zero_value[2] = {};  // 0 of every fixed-size type, for arguments declared without NULL
        if (blobs_) {
            a.att.reset(context->getAttachment(a.status));
            a.tra.reset(context->getTransaction(a.status));
            a.blobs.emplace();
        }
        for (std::size_t i = 0; i < sql_n_; ++i) {
            const Place& p = args_[i];
            const unsigned char* v = in + p.offset;
            const bool null = is_null(in, p.null_offset);
            switch (p.type) {
                case reg::Type::CString: {
                    if (null && p.null_pointer) break;  // null_is_value: a null pointer
                    // A NUL-terminated copy; the text never longer than its field.
                    ISC_USHORT len = 0;
                    if (!null) std::memcpy(&len, v, sizeof len);
                    const std::size_t n = std::min<std::size_t>(len, p.length);
                    std::memcpy(texts, v + 2, n);
                    texts[n] = '\0';
                    a.argv[i] = texts;
                    texts += n + 1;
                    break;
                }
                case reg::Type::Blob: {
                    BlobArg& b = a.blobs->make(i);
                    b.init(a.status);
                    if (!null) b.open(a.att.get(), a.tra.get(), reinterpret_cast<const ISC_QUAD*>(v));
                    a.argv[i] = &b.record;
                    break;
                }
                default:
                    if (null && p.null_pointer) break;
                    a.argv[i] =
                        null ? static_cast<void*>(const_cast<double*>(zero_value)) : const_cast<unsigned char*>(v);
                    break;
            }
        }
        if (result_ == ResultKind::Blob) {
            BlobArg& r = a.blobs->make(n_ - 1);
            r.init(a.status);
            r.create(a.att.get(), a.tra.get(), &a.new_blob);
            a.argv[n_ - 1] = &r.record;
        }
    }

    void store_result(ThrowStatusWrapper* status, Arguments& a, const reg::CallResult& r, unsigned char* out) const {
        unsigned char* d = out + out_.offset;
        switch (result_) {
            case ResultKind::Double:
                check_double(status, r.real, name_);
                std::memcpy(d, &r.real, sizeof r.real);
                break;
            case ResultKind::SmallInt: std::memcpy(d, &r.small, sizeof r.small); break;
            case ResultKind::Integer: std::memcpy(d, &r.integer, sizeof r.integer); break;
            case ResultKind::Blob:
                if (!r.pointer) {
                    set_null(out, true);  // the new blob is dropped with its record
                    return;
                }
                a.blobs->at(n_ - 1)->close();
                std::memcpy(d, &a.new_blob, sizeof a.new_blob);
                break;
            case ResultKind::Text:
                if (!r.pointer) {
                    set_null(out, true);
                    return;
                }
                store_text(status, d, static_cast<const char*>(r.pointer));
                break;
            case ResultKind::DoubleAt:
            case ResultKind::ValueAt:
                if (!r.pointer) {
                    set_null(out, true);
                    return;
                }
                if (result_ == ResultKind::DoubleAt)
                    check_double(status, *static_cast<const double*>(r.pointer), name_);
                std::memcpy(d, r.pointer, value_size(f_.result.type));
                break;
        }
        set_null(out, false);
    }

    void store_text(ThrowStatusWrapper* status, unsigned char* d, const char* s) const {
        const unsigned room = out_.length;
        const bool utf8 = out_.charset == kCharsetUtf8;  // the declared length counts characters, 4 bytes each
        const std::size_t len = strnlen(s, room + 1u);
        auto chars = [&](std::size_t n) {
            std::size_t c = 0;
            for (std::size_t k = 0; k < n; ++k) c += (static_cast<unsigned char>(s[k]) & 0xC0) != 0x80;
            return c;
        };
        if (len > room) {
            const std::size_t whole = std::strlen(s);
            raise_truncation(status, utf8 ? room / 4 : room, utf8 ? chars(whole) : whole);
        }
        if (utf8 && chars(len) > room / 4) raise_truncation(status, room / 4, chars(len));
        const auto n = static_cast<ISC_USHORT>(len);
        std::memcpy(d, &n, sizeof n);
        std::memcpy(d + 2, s, len);
    }

    const reg::Function& f_;
    const std::size_t n_;
    const std::size_t sql_n_;
    const std::string name_;  // the declared name, for the engine's error texts
    const Field out_;
    Place args_[reg::kMaxArgs];
    unsigned null_checks_[reg::kMaxArgs] = {};  // null offsets of the arguments the NULL rule reads
    unsigned null_check_count_ = 0;
    ResultKind result_ = ResultKind::Integer;
    bool blobs_ = false;         // a BLOB argument or result: the call needs the attachment
    std::size_t text_room_ = 0;  // every text argument at its field's length, NUL-terminated
    std::unique_ptr<char[]> texts_;
    std::atomic<bool> busy_{false};
};

class Factory final : public IUdrFunctionFactoryImpl<Factory, ThrowStatusWrapper> {
public:
    explicit Factory(const reg::Function& f) : f_(f) {}

    void dispose() override {}  // owned by the module

    // Gives the engine the types the entry point reads and gives; the engine
    // converts the declared values into them and back.
    void setup(ThrowStatusWrapper* status, IExternalContext*, IRoutineMetadata* metadata, IMetadataBuilder* in,
               IMetadataBuilder* out) override {
        shape(status, metadata, in, out);
    }

    // The engine keeps setup's messages but hands newItem the declared ones:
    // the same shaping of copies of them gives the layout the calls read.
    IExternalFunction* newItem(ThrowStatusWrapper* status, IExternalContext*, IRoutineMetadata* metadata) override {
        Ref<IMessageMetadata> in_decl(metadata->getInputMetadata(status));
        Ref<IMessageMetadata> out_decl(metadata->getOutputMetadata(status));
        Ref<IMetadataBuilder> in(in_decl->getBuilder(status));
        Ref<IMetadataBuilder> out(out_decl->getBuilder(status));
        shape(status, metadata, in.get(), out.get());
        Ref<IMessageMetadata> in_meta(in->getMetadata(status));
        Ref<IMessageMetadata> out_meta(out->getMetadata(status));
        return new Call(f_, layout_of(status, in_meta.get(), out_meta.get()), routine_name(status, metadata));
    }

private:
    // Sets every field of both messages (builders of the declared messages)
    // to the entry point's types; refuses a declaration with another number
    // of arguments, or with a type that CAST does not convert into the
    // entry's or back.
    void shape(ThrowStatusWrapper* status, IRoutineMetadata* metadata, IMetadataBuilder* in, IMetadataBuilder* out) const {
        const unsigned want = static_cast<unsigned>(reg::sql_arg_count(f_));
        Ref<IMessageMetadata> in_decl(metadata->getInputMetadata(status));
        Ref<IMessageMetadata> out_decl(metadata->getOutputMetadata(status));
        const unsigned got = in_decl->getCount(status);
        if (got != want)
            raise(status, "function " + routine_name(status, metadata) + ": the entry point " + f_.name + " takes " +
                              std::to_string(want) + " argument" + (want == 1 ? "" : "s") + ", declared with " +
                              std::to_string(got));
        auto one = [&](IMessageMetadata* declared, IMetadataBuilder* b, unsigned i, unsigned position, reg::Type t,
                       int length, reg::Charset cs) {
            const FieldType d = declared_field(status, declared, i);
            namespace dt = udf::declared;
            if (!dt::converts(dt::kind_of_sql(d.type), dt::kind_of(t))) {
                const char* field = position ? declared->getField(status, i) : nullptr;
                raise(status, dt::refusal(routine_name(status, metadata), position, field ? field : "",
                                          dt::sql_text(d.type, d.sub_type, d.length, d.scale, d.charset), t));
            }
            set_field(status, b, i, entry_field(d, t, length, cs));
        };
        for (unsigned i = 0; i < want; ++i)
            one(in_decl.get(), in, i, i + 1, f_.args[i].type, f_.args[i].length, f_.args[i].charset);
        one(out_decl.get(), out, 0, 0, f_.result.type, f_.result.length, f_.result.charset);
    }

    const reg::Function& f_;
};

std::vector<std::unique_ptr<Factory>>& factories() {
    static std::vector<std::unique_ptr<Factory>> list;
    return list;
}

// Set by the engine when it unloads the module first; ours tells the engine
// when the module goes away first.
struct UnloadFlags {
    FB_BOOLEAN mine = FB_FALSE;
    FB_BOOLEAN* theirs = nullptr;
    ~UnloadFlags() {
        if (!mine && theirs) *theirs = FB_TRUE;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) FB_BOOLEAN* firebird_udr_plugin(IStatus* status,
                                                                                  FB_BOOLEAN* their_unload_flag,
                                                                                  IUdrPlugin* plugin) {
    static UnloadFlags flags;
    flags.theirs = their_unload_flag;
    ThrowStatusWrapper st(status);
    try {
        auto& list = factories();
        if (list.empty())
            for (auto* t = reg::tables_begin(); t != reg::tables_end(); ++t)
                for (std::size_t i = 0; i < (*t)->count; ++i)
                    list.push_back(std::make_unique<Factory>((*t)->functions[i]));
        std::size_t k = 0;
        for (auto* t = reg::tables_begin(); t != reg::tables_end(); ++t)
            for (std::size_t i = 0; i < (*t)->count; ++i)
                plugin->registerFunction(&st, (*t)->functions[i].name, list[k++].get());
    } catch (...) {
        ThrowStatusWrapper::catchException(status);
    }
    return &flags.mine;
}
