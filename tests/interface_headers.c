/* The interface headers compile as plain C, as a module written in C would include them, and
 * their entry lists expand there too. */
#include <KessaOcr.h>
#include <KsImgPDF.h>
#include <OmniPageOcr.h>
#include <PageManagerOcr.h>
#include <ksqddctl.h>
#include <ksqdscan.h>
#include <ksqdsrch.h>
#ifdef _WIN32
#include <KsDbgOut.h>
#include <SimpleMapi.h>
#endif

#define COUNT_ENTRY(name, second) +1
_Static_assert(0 KSQDDCTL_ENTRIES(COUNT_ENTRY) == 22, "ksqddctl.dll has 22 entry points");
_Static_assert(0 KSQDSCAN_ENTRIES(COUNT_ENTRY) == 18, "the scan modules have 18 entry points");
_Static_assert(0 KSIMGPDF_ENTRIES(COUNT_ENTRY) == 3, "KsImgPDF.dll has 3 entry points");
_Static_assert(0 KSQDSRCH_ENTRIES(COUNT_ENTRY) == 2, "ksqdsrch.dll has 2 entry points");
_Static_assert(0 OMNIPAGE_ENTRIES(COUNT_ENTRY) == 11, "the OmniPage engine has 11 entry points");
_Static_assert(0 PAGEMANAGER_ENTRIES(COUNT_ENTRY) == 4, "PageManager's OCR library has 4 entry points");
