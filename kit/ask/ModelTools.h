// The five assistant tools as the on-device model sees them: camelCase names, shorter
// descriptions and typed argument records that the model fills in. Each record holds the
// question's AskTools, so every call reaches the same tool bodies and adds to the same
// found list as a web model's calls. Calls never fail.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ask/AskTools.h"
#include "kit/platform/OnDeviceModel.h"

namespace vellamor {

// A tool record over one question's tools.
class ModelTool : public OnDeviceModel::Tool {
 public:
  ModelTool(AskTools& tools, std::string name, std::string description)
      : tools_(tools), name_(std::move(name)), description_(std::move(description)) {}

  AskTools& tools() const noexcept { return tools_; }
  std::string name() const override { return name_; }
  std::string description() const override { return description_; }

 protected:
  AskTools& tools_;

 private:
  std::string name_;
  std::string description_;
};

class FindTransactions final : public ModelTool {
 public:
  // Text arguments are taken as given (an empty text filters nothing); no day range.
  struct Arguments {
    std::optional<std::string> query;
    std::optional<std::string> category;
    std::optional<std::string> month;
    std::optional<double> minAmount;  // used only above 0
    std::optional<std::string> direction;
    std::optional<std::string> sort;
    std::optional<std::int64_t> limit;

    static Arguments from(const Json& generated);
  };

  explicit FindTransactions(AskTools& tools);
  std::vector<OnDeviceModel::Property> properties() const override;
  std::string call(const Json& arguments) override { return call(Arguments::from(arguments)); }
  std::string call(const Arguments& arguments);
};

class SpendingByCategory final : public ModelTool {
 public:
  struct Arguments {
    std::optional<std::string> month;  // absent or empty: this month

    static Arguments from(const Json& generated);
  };

  explicit SpendingByCategory(AskTools& tools);
  std::vector<OnDeviceModel::Property> properties() const override;
  std::string call(const Json& arguments) override { return call(Arguments::from(arguments)); }
  std::string call(const Arguments& arguments);
};

class RecurringCharges final : public ModelTool {
 public:
  explicit RecurringCharges(AskTools& tools);
  std::vector<OnDeviceModel::Property> properties() const override { return {}; }
  std::string call(const Json&) override;
};

class Accounts final : public ModelTool {
 public:
  explicit Accounts(AskTools& tools);
  std::vector<OnDeviceModel::Property> properties() const override { return {}; }
  std::string call(const Json&) override;
};

class SmartBudgetPlanTool final : public ModelTool {
 public:
  struct Arguments {
    std::optional<std::int64_t> savingsRate;  // absent: 20

    static Arguments from(const Json& generated);
  };

  explicit SmartBudgetPlanTool(AskTools& tools);
  std::vector<OnDeviceModel::Property> properties() const override;
  std::string call(const Json& arguments) override { return call(Arguments::from(arguments)); }
  std::string call(const Arguments& arguments);
};

// The five records over `tools`, in a fixed order: findTransactions, spendingByCategory,
// recurringCharges, accounts, smartBudgetPlan.
std::vector<std::unique_ptr<ModelTool>> modelTools(AskTools& tools);

}  // namespace vellamor
