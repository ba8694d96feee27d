// The least a UDR call can cost: a module for the benchmark only
// (bench/udr_compare.sh), written straight against the engine's interfaces,
// whose functions do no more than any UDR of their kind must.
//
//   floor_c2f(x DOUBLE PRECISION) RETURNS DOUBLE PRECISION      1.8 * x + 32
//   floor_invl(i INTEGER, d INTEGER) RETURNS INTEGER            i, or d for a NULL i
//   floor_ts(ts TIMESTAMP, n INTEGER) RETURNS TIMESTAMP         ts (the shape of addmonth)
//   floor_bloblen(b BLOB) RETURNS INTEGER                       open, one info call, close
//   floor_blobread(b BLOB) RETURNS INTEGER                      open, segments to the end marker, close
//   floor_blobread_info(b BLOB) RETURNS INTEGER                 open, one info call, segments up to
//                                                               the length, close
//
// The BLOB functions return the byte count. Every BLOB is opened as stored
// (target type 0), as the library's binding opens it: without that the engine
// runs its character-set filter. The messages are the declared ones; the
// offsets are read once, when the engine makes the function's object.
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>

using namespace Firebird;

namespace {

struct Released {
    IReferenceCounted* p;
    ~Released() {
        if (p) p->release();
    }
};

enum class Kind { C2f, Invl, Ts, BlobLen, BlobRead, BlobReadInfo };

struct Offsets {
    unsigned in[2] = {}, in_null[2] = {};
    unsigned out = 0, out_null = 0;
};

bool is_null(const unsigned char* m, unsigned at) {
    ISC_SHORT f;
    std::memcpy(&f, m + at, sizeof f);
    return f != 0;
}

void set_null(unsigned char* m, unsigned at, bool null) {
    const ISC_SHORT f = null ? -1 : 0;
    std::memcpy(m + at, &f, sizeof f);
}

ISC_LONG total_length(ThrowStatusWrapper* status, IBlob* blob) {
    static const unsigned char items[] = {isc_info_blob_total_length};
    unsigned char info[16] = {};
    blob->getInfo(status, sizeof items, items, sizeof info, info);
    if (info[0] != isc_info_blob_total_length) return 0;
    const unsigned n = info[1] | (info[2] << 8);
    ISC_LONG v = 0;
    for (unsigned k = 0; k < n && k < 4; ++k) v |= static_cast<ISC_LONG>(info[3 + k]) << (8 * k);
    return v;
}

class Function final : public IExternalFunctionImpl<Function, ThrowStatusWrapper> {
public:
    Function(Kind k, const Offsets& o) : kind_(k), o_(o) {}

    void dispose() override { delete this; }
    void getCharSet(ThrowStatusWrapper*, IExternalContext*, char*, unsigned) override {}

    void execute(ThrowStatusWrapper* status, IExternalContext* context, void* in_msg, void* out_msg) override {
        const auto* in = static_cast<const unsigned char*>(in_msg);
        auto* out = static_cast<unsigned char*>(out_msg);
        switch (kind_) {
            case Kind::C2f: {
                if (is_null(in, o_.in_null[0])) return set_null(out, o_.out_null, true);
                double d;
                std::memcpy(&d, in + o_.in[0], sizeof d);
                d = 1.8 * d + 32;
                std::memcpy(out + o_.out, &d, sizeof d);
                return set_null(out, o_.out_null, false);
            }
            case Kind::Invl: {
                const unsigned k = is_null(in, o_.in_null[0]) ? 1 : 0;
                if (is_null(in, o_.in_null[k])) return set_null(out, o_.out_null, true);
                std::memcpy(out + o_.out, in + o_.in[k], sizeof(ISC_LONG));
                return set_null(out, o_.out_null, false);
            }
            case Kind::Ts: {
                if (is_null(in, o_.in_null[0]) || is_null(in, o_.in_null[1])) return set_null(out, o_.out_null, true);
                std::memcpy(out + o_.out, in + o_.in[0], sizeof(ISC_TIMESTAMP));
                return set_null(out, o_.out_null, false);
            }
            default: break;
        }
        if (is_null(in, o_.in_null[0])) return set_null(out, o_.out_null, true);
        static const unsigned char bpb[] = {isc_bpb_version1, isc_bpb_target_type, 1, isc_blob_untyped};
        IAttachment* att = context->getAttachment(status);
        Released att_ref{att};
        ITransaction* tra = context->getTransaction(status);
        Released tra_ref{tra};
        ISC_QUAD id;
        std::memcpy(&id, in + o_.in[0], sizeof id);
        IBlob* blob = att->openBlob(status, tra, &id, sizeof bpb, bpb);
        ISC_LONG count = 0;
        try {
            if (kind_ == Kind::BlobLen) {
                count = total_length(status, blob);
            } else {
                const ISC_LONG want = kind_ == Kind::BlobReadInfo ? total_length(status, blob) : -1;
                while (want < 0 || count < want) {
                    unsigned got = 0;
                    const int r = blob->getSegment(status, sizeof buffer_, buffer_, &got);
                    if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                    count += static_cast<ISC_LONG>(got);
                }
            }
            blob->close(status);  // releases the interface
        } catch (...) {
            blob->release();
            throw;
        }
        std::memcpy(out + o_.out, &count, sizeof count);
        set_null(out, o_.out_null, false);
    }

private:
    const Kind kind_;
    const Offsets o_;
    unsigned char buffer_[65535];
};

class Factory final : public IUdrFunctionFactoryImpl<Factory, ThrowStatusWrapper> {
public:
    explicit Factory(Kind k) : kind_(k) {}
    void dispose() override {}
    void setup(ThrowStatusWrapper*, IExternalContext*, IRoutineMetadata*, IMetadataBuilder*, IMetadataBuilder*) override {
    }

    IExternalFunction* newItem(ThrowStatusWrapper* status, IExternalContext*, IRoutineMetadata* metadata) override {
        IMessageMetadata* in = metadata->getInputMetadata(status);
        Released in_ref{in};
        IMessageMetadata* out = metadata->getOutputMetadata(status);
        Released out_ref{out};
        Offsets o;
        const unsigned n = in->getCount(status);
        for (unsigned i = 0; i < n && i < 2; ++i) {
            o.in[i] = in->getOffset(status, i);
            o.in_null[i] = in->getNullOffset(status, i);
        }
        o.out = out->getOffset(status, 0);
        o.out_null = out->getNullOffset(status, 0);
        return new Function(kind_, o);
    }

private:
    const Kind kind_;
};

Factory c2f{Kind::C2f}, invl{Kind::Invl}, ts{Kind::Ts}, bloblen{Kind::BlobLen}, blobread{Kind::BlobRead},
    blobread_info{Kind::BlobReadInfo};

FB_BOOLEAN unload_mine = FB_FALSE;

}  // namespace

extern "C" __attribute__((visibility("default"))) FB_BOOLEAN* firebird_udr_plugin(IStatus* status, FB_BOOLEAN*,
                                                                                  IUdrPlugin* plugin) {
    ThrowStatusWrapper st(status);
    try {
        plugin->registerFunction(&st, "c2f", &c2f);
        plugin->registerFunction(&st, "invl", &invl);
        plugin->registerFunction(&st, "ts", &ts);
        plugin->registerFunction(&st, "bloblen", &bloblen);
        plugin->registerFunction(&st, "blobread", &blobread);
        plugin->registerFunction(&st, "blobread_info", &blobread_info);
    } catch (...) {
        ThrowStatusWrapper::catchException(status);
    }
    return &unload_mine;
}
