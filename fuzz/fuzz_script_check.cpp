// Texts of any content, as UTF-8 and as raw UTF-16 (lone surrogates included), checked as
// key scripts. Spans and marks must lie inside the text, spans in order without overlap,
// marks in order, each with a message.
#include "runtime/ScriptCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace quillet;

namespace {

void check(const QString& script) {
    const runtime::ScriptCheckContext context{{QStringLiteral("m")}, QStringLiteral("self")};
    const runtime::ScriptCheck result = runtime::checkScript(script, context);
    qsizetype end = 0;
    for (const runtime::ScriptSpan& span : result.spans) {
        if (span.position < end || span.length <= 0 || span.position + span.length > script.size())
            std::abort();
        end = span.position + span.length;
    }
    qsizetype previous = 0;
    for (const runtime::ScriptMark& mark : result.marks) {
        if (mark.position < previous || mark.length <= 0 || mark.message.isEmpty() ||
            mark.position + mark.length > script.size())
            std::abort();
        previous = mark.position;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    check(QString::fromUtf8(bytes, qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, std::size_t(units.size()) * sizeof(QChar));
    check(units);
    return 0;
}
