// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A rig through Hamlib: any model rigctl knows, 2 being a running rigctld on HOST:PORT. A
// command that fails closes the connection; open() makes a new one.

#include <memory>
#include <string>

#include "platform/rig/rig.h"
#include "platform/rig/rig_options.h"

struct s_rig;

namespace trelvik {

class HamlibRigLink : public RigLink {
  public:
    explicit HamlibRigLink(const RigOptions& options);
    ~HamlibRigLink() override;
    HamlibRigLink(const HamlibRigLink&) = delete;
    HamlibRigLink& operator=(const HamlibRigLink&) = delete;

    std::string open() override;
    std::string setPtt(bool on) override;
    std::string read(RigReading& reading) override;
    void close() override;

  private:
    // After a failed command: nothing more goes through this connection.
    void drop();

    RigOptions options_;
    s_rig* rig_ = nullptr;
    bool opened_ = false;
};

}  // namespace trelvik
