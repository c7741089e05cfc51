#pragma once
// The bench window's earlier generic sample transaction
// (Fbench.get_sample_UNUSED): one sample of nmisure readings over the
// command row BenchCommands, each an optional set command and a query,
// the replies left in Readings. No control, timer or port event reaches it
// (see Fbench.h).
//
// It knows three kinds of meter: the framed models (RQ 997, RQ 999, RQ 996,
// RQ 984, RQ 987, RQ 986, RQ 981 and the RQ 988, STX..ETX replies, 8 tries),
// the RQ 9144 (CR-ended, its set answers judged too, 8 tries) and the
// table models (CR-ended, 4 tries). The replies are judged by the bench
// link's rules (benchlink::JudgeSample; the framed models by the RQ 988's
// row). Unlike the live sampler, a resend mark set by one reading carries
// to the next reading of the same sample, so a framed meter's next set
// command is then not sent.
#include "core/link/BenchFrame.h"

#include <cstdint>

namespace benchlink { class Link; }

namespace benchlegacy {

enum class SampleKind { Framed, RQ9144, Table };
SampleKind SampleKindOf(const QString& model);
// The link's judgement row of a kind.
benchlink::SampleGroup JudgementRow(SampleKind kind);

// 0 the sample was taken, 1 another sample was running (nothing done),
// 2 the sample failed: the message chosen by CommErrorState was shown,
// autolog stopped and the link closed. At most four readings are asked
// (the command row holds four pairs).
int16_t GetSampleSuperseded(benchlink::Link& link);

} // namespace benchlegacy
