#pragma once
// The per-node reports of mail sent, one file each for every regular node that is not excluded,
// in node table order: NDMSG-nn.RPT (/M), the node's conferences with their messages per day
// slot, and SUMRY-nn.RPT (/T), the messages and bytes sent to it per day with averages and totals.
// "nn" is the slot the node was created in, which the node sort does not change.

#include <string>

namespace tallix {

class ActivityStore;
class OutputFile;
struct ConferenceRecord;
struct NodeRecord;
struct RunContext;

void WriteTransmittedMailReports(const RunContext& ctx, const ActivityStore& store);
void WriteNodeSummaryReports(const RunContext& ctx, const ActivityStore& store);

// The seven header lines of an NDMSG page for `node`; the day headings come from `dates`, two
// blanks each when it is null.
void WriteTransmittedMailHeader(const RunContext& ctx, const ActivityStore& store,
                                const NodeRecord& node, const ConferenceRecord* dates,
                                OutputFile& file);

}  // namespace tallix
