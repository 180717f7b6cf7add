// Message table and lookup rules of the velmoric error category.
#include "framework/error_category.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velmoric {

namespace {

// One row of the message table. find_text matches rows by number alone and message returns the
// text unchanged, so a boundary row yields an empty message rather than the unknown-error text.
struct error_text {
    int number;
    const char *text;
};

// Sorted by number. Group boundaries carry the empty text; number 1 has no entry.
constexpr error_text error_texts[] = {
    {0, "success"},
    {2, "invalid iterator"},
    {3, "not implemented"},
    {4, "you can create only one console!"},
    {5, "you can create only one logging!"},
    {6, "no logging instance in current process!"},
    {7, "you can create console only before logging!"},
    {8, "bad interface cast"},
    {9, "bad any cast"},
    {10, "bad velmoric cast"},
    {11, ""},
    {12, "ipc error due request to server"},
    {13, "ipc client not ready"},
    {14, "ipc client no need reconnect"},
    {15, "ipc client connect initialization failed"},
    {16, "ipc client connect failed"},
    {17, "ipc create client channel failed"},
    {18, "ipc client discarded"},
    {19, "ipc client bad data"},
    {20, "ipc server not ready"},
    {21, "ipc server does not exists"},
    {22, "ipc server bad context"},
    {23, "ipc server simultaneous partial transfer"},
    {24, "ipc no data"},
    {25, "ipc timeout"},
    {26, "ipc win event bad uuid"},
    {27, "ipc event create or open"},
    {28, ""},
    {29, ""},
    {30, "client no init"},
    {31, "client invalid type"},
    {32, "client invalid param"},
    {33, "client eof"},
    {34, "client no db singleton"},
    {35, "client no scripts singleton"},
    {36, "client no scripts provider"},
    {37, "client unknown scripts provider"},
    {38, "client bad scripts file"},
    {39, "client decode scripts file error"},
    {40, "client ipc no init"},
    {41, "client ipc bad answer"},
    {42, "client ipc bad alloc"},
    {43, "client bad core object"},
    {44, "client bad params"},
    {45, "client bad string collection"},
    {46, "client bad object collection"},
    {47, "client bad params collection"},
    {48, "client bad rights"},
    {49, "client bad states"},
    {50, "client bad states groups"},
    {51, "client bad link"},
    {52, "client bad links"},
    {53, "client bad uuid collection"},
    {54, "client get comp name failed"},
    {55, "client param not found"},
    {56, "client param incorrect type"},
    {57, "client delete object failed"},
    {58, "client event not found"},
    {59, "client type already exists"},
    {60, "client rights not found"},
    {61, "client not found"},
    {62, "client create object failed"},
    {63, "client bad msg params"},
    {64, "client self subscribe"},
    {65, "client object ext not registered"},
    {66, "client bad object ext"},
    {67, "client bad object ext collection"},
    {68, "client object already subscribed"},
    {69, "client object not subscribed"},
    {70, "client msg send failed"},
    {71, "client invalid state group"},
    {72, "client invalid state count"},
    {73, "client group out of range"},
    {74, "client msg not connect"},
    {75, "client invalid child type"},
    {76, "client no free"},
    {77, "client msg already sent"},
    {78, "client type already exist"},
    {79, "client core no init"},
    {80, "client bad states group"},
    {81, "client bad state info"},
    {82, "client bad client"},
    {83, "client bad binary"},
    {84, "client bad core"},
    {85, "client bad msg"},
    {86, "client user not found"},
    {87, "client bad link chain"},
    {88, "client bad link chain collection"},
    {89, "client bad link chain element"},
    {90, "client bad string table"},
    {91, "client read only"},
    {92, "client impossible link chain"},
    {93, "client bad incident"},
    {94, "client bad incident collection"},
    {95, "client invalid incident type"},
    {96, "client bad message group"},
    {97, "client bad message group collection"},
    {98, "client bad msg description"},
    {99, "client bad msg description collection"},
    {100, "client message group does not exist"},
    {101, "client message not found"},
    {102, "client bad object path entry"},
    {103, "client bad object path"},
    {104, "client bad object path collection"},
    {105, ""},
    {106, ""},
    {107, "client db no init"},
    {108, "client db ipc already connected"},
    {109, "client db ipc bad alloc"},
    {110, "client db ipc bad transact exec"},
    {111, "client db ipc bad answer"},
    {112, "client db ipc no answer"},
    {113, "client db index out of bounds"},
    {114, "client db bad type"},
    {115, "client db bad field name"},
    {116, "client db bad recordset"},
    {117, "client db null recordset"},
    {118, "client db closed recordset"},
    {119, "client db empty recordset"},
    {120, "client db eof"},
    {121, "client db bof"},
    {122, "client db bad sql params"},
    {123, "client bad incident type"},
    {124, "client bad incident type collection"},
    {125, ""},
    {126, ""},
    {127, "server db unknown connect"},
    {128, "server db recordset null"},
    {129, "server db recordset not found"},
    {130, "server db query error"},
    {131, "server db transaction not found"},
    {132, "server db transaction not begin"},
    {133, "server db transaction begin"},
    {134, "server db transaction commit"},
    {135, "server db transaction rollback"},
    {136, "server db transaction already open"},
    {137, "server db save binary"},
    {138, "server db disconect"},
    {139, "server db pause"},
    {140, "server db connect parametes"},
    {141, "server db update param null"},
    {142, "server db delete obj has child"},
    {143, "server db not type"},
    {144, "server db delete obj"},
    {145, "server db change parent"},
    {146, "server db obj not found"},
    {147, "server db already exists"},
    {148, "server db impossible link"},
    {149, "server db cannot update"},
    {150, "server db get obj"},
    {151, "server db create obj"},
    {152, "server db to own child"},
    {153, "server db person not found"},
    {154, "server db person has right"},
    {155, "server db too many children"},
    {156, "server db too many objects"},
    {157, "server db no link"},
    {158, "server db no parent"},
    {159, "server db update table"},
    {160, "server db computer not found"},
    {161, "server db nil local comp id"},
    {162, ""},
    {163, "gobj init failed"},
    {164, "gobj lock failed"},
    {165, "msg send bad message"},
    {166, "msg param not found"},
    {167, "msg param invalid type"},
    {168, "msg param get failed"},
    {169, ""},
    {170, "core add msg source"},
    {171, "core source self subscribe"},
    {172, "core connection not found"},
    {173, "core bad id"},
    {174, "core type not found"},
    {175, "core messages item not found"},
    {176, "core messages param not found"},
    {177, "core messages param unsupported type"},
    {178, "core type is not child"},
    {179, "core user not found"},
    {180, "core login failed"},
    {181, "core not logined"},
    {182, "core logout failed"},
    {183, "core sys param not found"},
    {184, "core object not found"},
    {185, "core too many objects"},
    {186, "core parent not found"},
    {187, "core link not found"},
    {188, "core dependent table not_found"},
    {189, "core invalid param type"},
    {190, "core person not found"},
    {191, "core state not found"},
    {192, "core rights not found"},
    {193, "core user rights already exists"},
    {194, "core link chain not found"},
    {198, "core incident not found"},
    {199, "core incident-to-object link not found"},
    {200, "core incident-to-message link not found"},
    {201, "core message group not found"},
    {202, "core message description not found"},
    {203, "core object states not found"},
    {204, "core incident type not found"},
    {206, "core login incorrect password"},
    {207, "core login rights expired"},
    {208, ""},
    {209, ""},
    {210, "aes bad sink"},
    {211, "aes very long key"},
    {212, ""},
    {213, ""},
    {214, "config db cannot start server db"},
    {215, "config db cannot connect to server db"},
    {216, ""},
    {217, ""},
    {218, "zef application singleton does not inited"},
    {219, "zef error read start script file"},
    {220, "zef error read end script file"},
    {221, "zef cannot read system type"},
    {222, "zef cannot find zef file"},
    {223, "zef cannot find zeflcs file"},
    {224, "zef error in zef file"},
    {225, "zef_error_in_zeflcs_file"},
    {226, "zef bad db interface"},
    {227, "zef no scripts singleton"},
    {228, "zef no scripts provider"},
    {229, "zef unknown scripts provider"},
    {230, "zef bad scripts file"},
    {231, "zef decode scripts file error"},
    {232, "zef bad fields format"},
    {233, "zef sql type not found"},
    {234, "zef filesystem error"},
    {235, "zef bad system private"},
    {236, "zef bad tar file"},
    {237, ""},
    {238, ""},
    {239, "reg icon not inited"},
    {240, "reg icon invalid argument"},
    {241, ""},
    {242, ""},
    {243, "ui console already inited"},
    {244, "ui console not inited"},
    {245, "ui console invalid argument"},
    {246, ""},
    {247, ""},
    {250, ""},
    {251, ""},
};

// Returns the row text for an exact number match, or null when the number has no row: 1, the gaps
// 195 to 197, 205, 248 and 249, anything above 251 and every negative number.
const char *find_text(int number) {
    // A binary search, so the table must stay sorted by number with no duplicates. The comparator
    // takes a row on the left and the wanted number on the right, as lower_bound calls it, and the
    // search yields the first row whose number is not below the wanted one.
    const auto found =
        std::lower_bound(std::begin(error_texts), std::end(error_texts), number,
                         [](const error_text &entry, int wanted) { return entry.number < wanted; });
    // Both tests are needed: for 300 lower_bound returns the end, while for 196 it lands on the
    // row for 198, whose number differs.
    if (found == std::end(error_texts) || found->number != number)
        return nullptr;
    return found->text;
}

// The low 24 bits form a signed number; bit 23 is its sign.
int error_number(int code) {
    // Only the low three bytes are kept. message has already refused any code with a top byte set,
    // so for the codes that reach here the mask changes nothing.
    const auto low = static_cast<std::uint32_t>(code) & 0x00FFFFFFu;
    // Sign extension by hand: when bit 23 is set, the 24-bit value is read as negative. For code
    // 0x00FFFFFF, 16777215 minus 16777216 gives -1; 0x00800000 gives -8388608; code 42 stays 42.
    return (low & 0x00800000u) ? static_cast<int>(low) - 0x01000000 : static_cast<int>(low);
}

} // namespace

// Every category index returns the same name, so the name alone does not tell instances apart.
template <int CategoryIndex> const char *error_category_t<CategoryIndex>::name() const noexcept {
    return "velmoric";
}

// There are three outcomes. A code with any of the top 8 bits set gives the bare unknown-error
// text. A number with a table row gives that row's text. Any other number gives the unknown-error
// text with the category index and the signed number.
template <int CategoryIndex> std::string error_category_t<CategoryIndex>::message(int code) const {
    // Any nonzero top byte is refused here, whatever CategoryIndex is. A negative int such as -1
    // has all 32 bits set, so it ends here and never reaches the signed lookup below.
    if ((static_cast<std::uint32_t>(code) & 0xFF000000u) != 0)
        return "unknown error";
    // After the check above, only bits 0 to 23 can be set, so the number lies between -8388608 and
    // 8388607.
    const int number = error_number(code);
    if (const char *text = find_text(number))
        return text;
    // For example, code 195 has no row and gives "unknown error (c:0, e:195)", and code 0x00FFFFFF
    // gives "unknown error (c:0, e:-1)".
    return "unknown error (c:" + std::to_string(CategoryIndex) + ", e:" + std::to_string(number) +
           ")";
}

template <int CategoryIndex>
std::error_condition
error_category_t<CategoryIndex>::default_error_condition(int code) const noexcept {
    // Every code maps to a condition of this same category with the same value, so a code equals
    // its default condition only within this category.
    return std::error_condition(code, *this);
}

template <int CategoryIndex>
bool error_category_t<CategoryIndex>::equivalent(const std::error_code &code,
                                                 int condition) const noexcept {
    // Categories are never mapped onto each other. A code matches a condition only when it belongs
    // to this very category object, compared by address as std::error_category does, and its value
    // equals the condition exactly.
    return code.category() == *this && code.value() == condition;
}

// This explicit instantiation puts the member definitions for index 0 in this file. The header's
// extern declaration keeps other files from instantiating it, and no other index has definitions,
// so using one fails at link time.
template class error_category_t<0>;

const std::error_category &velmoric_category() {
    // Built on the first call, and the language guards that initialization against concurrent
    // first calls. Every call returns the same object, which matters because categories compare
    // equal only when they are the same object.
    static const error_category_t<0> category;
    return category;
}

} // namespace velmoric
