#include "tests/support/prirecords/kac_fixture.h"

#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/par_admin_list.h"
#include "lib/text/blocks/huge_comment.h"

namespace korvex::test {

void BuildKacSetup(const TKacFixture& fixture, TParMaster& master) {
    master.Clear();
    master.SetSystemType(fixture.SystemType);
    master.Comment().SetCaption(fixture.Caption);
    for (int32_t first : fixture.FirstAESets) {
        TParAdmin* admin = master.AddParAdmin();
        admin->ClearChannelList();
        for (int c = 1; c <= fixture.AEChannels; ++c)
            admin->NewAEChannel(uint16_t(c));
        admin->SetFirstSet(first, 0);
    }
    master.ParAdminList().SetFileTag(fixture.FileTag);
    master.MarkerList().SetCriteria(fixture.StartSet, fixture.TermSet);
}

bool WriteKacFixture(const QString& path, const TKacFixture& fixture) {
    TParMaster master(fixture.SystemType);
    BuildKacSetup(fixture, master);
    return master.SaveToFile(path, fixture.WrittenBy);
}

} // namespace korvex::test
