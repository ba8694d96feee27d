// Sample argument lists for any registered function, built from its
// declaration alone: ordinary values every function accepts, or larger ones
// (texts of 3,000 bytes, BLOBs of 200,000). For generated callers of the
// whole registry (allocation failure, many threads).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "declarations.h"
#include "support/fake_blob.h"

namespace sample {

// One argument list and everything it points to.
struct Args {
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<fake::FakeBlob>> blobs;
    std::vector<std::unique_ptr<std::uint64_t>> values;
    std::vector<void*> ptrs;
    fake::FakeBlob* result_blob = nullptr;  // the BLOB a RETURNS PARAMETER function writes
};

inline void build(Args& a, const udf::reg::Function& f, bool large) {
    namespace reg = udf::reg;
    const std::size_t n = reg::arg_count(f);
    a.texts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const reg::Arg& arg = f.args[i];
        auto value = [&](auto v) {
            a.values.push_back(std::make_unique<std::uint64_t>(0));
            std::memcpy(a.values.back().get(), &v, sizeof v);
            a.ptrs.push_back(a.values.back().get());
        };
        switch (arg.type) {
            case reg::Type::CString: {
                std::string t = large ? std::string(3000, 'x') : "Hello World, abc def 12";
                if (large)
                    for (std::size_t k = 7; k < t.size(); k += 8) t[k] = ' ';
                if (i > 0 && !large) t = i == 1 ? "l" : "o";
                a.texts.push_back(t);
                a.ptrs.push_back(a.texts.back().data());
                break;
            }
            case reg::Type::Integer:
            case reg::Type::Date: value(static_cast<ISC_LONG>(large ? 100 : 2)); break;
            case reg::Type::SmallInt: value(static_cast<ISC_SHORT>(2)); break;
            case reg::Type::Double: value(large ? 12345.678 : 1.5); break;
            case reg::Type::Timestamp: value(ISC_QUAD{55099, 507090000}); break;
            case reg::Type::Time: value(static_cast<ISC_TIME>(507090000)); break;
            case reg::Type::Blob: {
                const bool result =
                    f.result.form == reg::Form::Parameter && static_cast<int>(i) + 1 == f.result.parameter;
                std::string body = large ? std::string(200000, 'a') : "abc def\nghi jkl\n";
                a.blobs.push_back(std::make_unique<fake::FakeBlob>(result ? fake::Segs{} : fake::split(body, 4096)));
                a.blobs.back()->keep = false;
                // The fake records every read; room made now keeps it from allocating during the call.
                a.blobs.back()->get_sizes.reserve(1 << 17);
                if (result) a.result_blob = a.blobs.back().get();
                a.ptrs.push_back(a.blobs.back()->get());
                break;
            }
            case reg::Type::None: break;
        }
    }
}

}  // namespace sample
