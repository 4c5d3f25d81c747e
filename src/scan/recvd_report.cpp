#include "scan/recvd_report.h"

namespace tallix {

// The report files themselves are written once the deferred line output exists; until then
// the scan's call points reach these and nothing is written.
void RecvdReports::WriteReportHeader(std::string_view, std::string_view) {}
void RecvdReports::WriteDayHeader(std::string_view, std::string_view) {}
void RecvdReports::WriteDetailLine(std::string_view, std::string_view, int32_t, int32_t, int32_t,
                                   std::string_view, std::string_view) {}
void RecvdReports::WriteDayTotals(const NodeRecord&) {}
void RecvdReports::Flush() {}

}  // namespace tallix
