// What the generator draws from: account and connection templates, bills, merchants,
// categories, the texts of edits and the holdings of investment and crypto accounts.
#pragma once

namespace vellamor::bench::generator {

// Holds the generator's fixed data as compile-time arrays, with two functions that turn enum
// values into text. The rows are linked by plain values: an account names its connection by array
// position, while bills and merchants name a category by its id string. The compiler checks
// neither link, so a reordered or renamed row has to be followed up by hand wherever it is used.
// Rows are filled by position too, so a struct's field order must match its initializers. Random
// draws select by position, so adding, removing or moving a row can change what the same seed
// produces.
enum class Kind { checking, savings, credit, investment, loan, crypto, property };
// How a connection gets its data. An account template has no source of its own; it takes the one
// of the connection it points to, so an account with connection 1 is a financekit account.
enum class Source { simplefin, plaid, financekit, csv, manual, coinbase };

// The switch has no default label, so a compiler that warns about unhandled enumerators will point
// here when a Kind is added. The result is a string literal, which lives as long as the program
// and is not to be freed.
inline const char* rawKind(Kind kind) {
  switch (kind) {
    case Kind::checking:
      return "checking";
    case Kind::savings:
      return "savings";
    case Kind::credit:
      return "credit";
    case Kind::investment:
      return "investment";
    case Kind::loan:
      return "loan";
    case Kind::crypto:
      return "crypto";
    case Kind::property:
      return "property";
  }
  // Reached only by a value that matches no enumerator, such as a bad cast. The text differs from
  // that of every real kind, so such a value stands out in the output.
  return "other";
}

// Works like rawKind: one case for each enumerator and no default, so a new Source needs its own
// case here or it falls through to the last return.
inline const char* rawSource(Source source) {
  switch (source) {
    case Source::simplefin:
      return "simplefin";
    case Source::plaid:
      return "plaid";
    case Source::financekit:
      return "financekit";
    case Source::csv:
      return "csv";
    case Source::manual:
      return "manual";
    case Source::coinbase:
      return "coinbase";
  }
  // Needed because an enum variable can hold a value outside the list. Unlike in rawKind, the
  // fallback is also the text of a real enumerator, so the output doesn't tell the two apart.
  return "manual";
}

// One link to a data provider, which several accounts can share. The source alone doesn't identify
// it: plaid and simplefin each occur in two rows.
struct ConnectionTemplate {
  Source source;
  // Names the link, not the bank of each account behind it. The accounts of connection 2, for
  // example, belong to several institutions.
  const char* name;
};

// The position is the key that AccountTemplate::connection stores, and the trailing numbers spell
// it out. Add new rows at the end: one inserted at position 2 would silently move every account
// with connection 2 or higher to a different connection.
inline constexpr ConnectionTemplate connectionTemplates[] = {
    {Source::plaid, "Chase"},                     // 0
    {Source::financekit, "Apple Wallet"},         // 1
    {Source::simplefin, "SimpleFIN Bridge"},      // 2
    {Source::plaid, "Fidelity"},                  // 3
    {Source::coinbase, "Coinbase"},               // 4
    {Source::csv, "Wells Fargo CSV"},             // 5
    {Source::manual, "Manual"},                   // 6
    {Source::simplefin, "SimpleFIN Bridge (2)"},  // 7
};

// The pattern for one account. Its shares are percentages of the history, not dates, so the same
// row fits a history of any length. The text fields point to string literals, so copying a
// template copies only pointers.
struct AccountTemplate {
  // makePurchases reads this through the account's tmpl pointer: a purchase at a debit-only
  // merchant stays on the drawn account only when the kind is checking.
  Kind kind;
  // Some names end in the last digits of the account number in parentheses, as part of the text.
  // There is no separate field for them.
  const char* name;
  // Kept apart from the connection because one connection can carry many institutions, and one
  // institution can be reached through several connections. The mortgage comes through connection
  // 2 and the everyday checking account through 5, yet both have the same institution.
  const char* institution;
  int connection;        // index into connectionTemplates
  // With a history of ten years, 40 opens the account after four years, and 0 has it open from the
  // start.
  int openShare;         // percent of the history that passes before the account opens
  // Has to be larger than openShare, or the account would have no open days. One row is below 100:
  // the everyday checking account, open from 0 to 50, which covers the first half of the history.
  // It is the 18th row, so smaller workspaces have no closed account.
  int closeShare;        // percent of the history after which it is closed (100: still open)
  // Test for nullptr before building a std::string from it, as most rows have none.
  const char* nickname;  // nullptr: none
};

// In order of use: the first N make a workspace of N accounts, so that every size has a
// realistic mix of kinds.
inline constexpr AccountTemplate accountTemplates[] = {
    {Kind::checking, "Total Checking (...4821)", "Chase", 0, 0, 100, nullptr},
    {Kind::credit, "Sapphire Preferred (...1234)", "Chase", 0, 0, 100, nullptr},
    {Kind::savings, "Chase Savings (...7710)", "Chase", 0, 0, 100, nullptr},
    {Kind::credit, "Apple Card", "Apple", 1, 5, 100, nullptr},
    {Kind::checking, "Apple Cash", "Apple", 1, 5, 100, nullptr},
    {Kind::savings, "Savings", "Apple", 1, 30, 100, "Apple Savings"},
    {Kind::credit, "Amex Gold Card", "American Express", 2, 0, 100, "Sam's Amex"},
    {Kind::checking, "Ally Interest Checking", "Ally Bank", 2, 10, 100, nullptr},
    {Kind::savings, "Ally Online Savings", "Ally Bank", 2, 10, 100, nullptr},
    {Kind::investment, "Fidelity 401(k)", "Fidelity Investments", 3, 0, 100, nullptr},
    {Kind::investment, "Roth IRA", "Fidelity Investments", 3, 0, 100, nullptr},
    {Kind::investment, "Individual - TOD", "Fidelity Investments", 3, 15, 100, "Brokerage"},
    {Kind::loan, "Home Mortgage", "Wells Fargo", 2, 40, 100, nullptr},
    {Kind::loan, "Auto Loan", "Capital One", 2, 20, 100, nullptr},
    {Kind::crypto, "BTC Wallet", "Coinbase", 4, 0, 100, nullptr},
    {Kind::crypto, "ETH Wallet", "Coinbase", 4, 25, 100, nullptr},
    {Kind::credit, "Citi Double Cash", "Citibank", 2, 0, 100, nullptr},
    {Kind::checking, "Everyday Checking", "Wells Fargo", 5, 0, 50, ""},
    {Kind::property, "Home", "Manual", 6, 40, 100, nullptr},
    {Kind::investment, "Health Savings Account", "Fidelity Investments", 3, 20, 100, "HSA"},
    {Kind::credit, "Venture X (...9012)", "Capital One", 2, 30, 100, nullptr},
    {Kind::loan, "Student Loan", "Nelnet", 2, 0, 100, nullptr},
    {Kind::crypto, "USDC Wallet", "Coinbase", 4, 50, 100, nullptr},
    {Kind::credit, "Freedom Unlimited (...5566)", "Chase", 0, 10, 100, nullptr},
    {Kind::savings, "Marcus High Yield Savings", "Goldman Sachs", 7, 20, 100, nullptr},
    {Kind::investment, "Vanguard Brokerage", "Vanguard", 7, 0, 100, nullptr},
    {Kind::checking, "SoFi Checking", "SoFi", 7, 35, 100, nullptr},
    {Kind::savings, "CD 12 Month", "SoFi", 7, 60, 100, nullptr},
    {Kind::credit, "Discover it Card", "Discover", 7, 0, 100, nullptr},
    {Kind::investment, "Robinhood Individual", "Robinhood", 7, 45, 100, nullptr},
    {Kind::crypto, "SOL Wallet", "Coinbase", 4, 70, 100, nullptr},
    {Kind::property, "Car", "Manual", 6, 20, 100, nullptr},
    {Kind::checking, "Business Checking (...0192)", "Mercury", 7, 30, 100, "Studio"},
    {Kind::credit, "Ink Business Cash (...3344)", "Chase", 0, 30, 100, nullptr},
    {Kind::investment, "Schwab Individual", "Charles Schwab", 7, 10, 100, nullptr},
    {Kind::savings, "Emergency Fund", "Capital One", 2, 5, 100, nullptr},
    {Kind::credit, "Bilt Mastercard", "Wells Fargo", 2, 55, 100, nullptr},
    {Kind::investment, "529 College Savings", "Fidelity Investments", 3, 40, 100, "College"},
    {Kind::loan, "HELOC", "Wells Fargo", 2, 65, 100, nullptr},
    {Kind::checking, "Joint Checking", "Charles Schwab", 7, 0, 100, "Joint"},
    {Kind::credit, "Costco Anywhere Visa", "Citibank", 2, 15, 100, nullptr},
    {Kind::credit, "Prime Visa", "Chase", 0, 25, 100, nullptr},
    {Kind::credit, "Target RedCard", "Target", 7, 35, 100, nullptr},
    {Kind::credit, "Blue Cash Preferred", "American Express", 2, 20, 100, nullptr},
    {Kind::savings, "Kids Savings", "Ally Bank", 2, 50, 100, nullptr},
    {Kind::checking, "Venmo", "Venmo", 7, 10, 100, nullptr},
    {Kind::investment, "Treasury Direct", "TreasuryDirect", 7, 30, 100, nullptr},
    {Kind::crypto, "ETH Staking", "Coinbase", 4, 60, 100, nullptr},
    {Kind::credit, "Platinum Card", "American Express", 2, 40, 100, nullptr},
    {Kind::checking, "PayPal Balance", "PayPal", 7, 20, 100, nullptr},
};

// How often a bill is charged. The amount in Bill::cents is for one charge at this pace and not a
// monthly figure: a yearly row with 13900 is a single charge of $139.00 a year.
enum class Cadence { weekly, biweekly, monthly, quarterly, yearly };

// One recurring charge: the text on the statement, a price that can vary and rise, and the part of
// the history in which it runs. Unlike merchants, bills have no weight, because the cadence sets
// how often they occur.
struct Bill {
  // Literal text: no row uses the {placeholders} or the '|' alternatives of
  // Merchant::descriptions. It is not a unique key either, since two subscriptions share one
  // description and differ in price and start.
  const char* description;
  // The rent row has 0, with the same meaning as in Merchant: no code is sent for it.
  int mcc;
  // The provider's label, independent of the user's category below. Several rows labelled as
  // general services are filed under software, others under subscriptions or insurance.
  const char* plaidCategory;
  Cadence cadence;
  // A positive number even though it is money going out; 1549 means $15.49. It is the starting
  // price, before any raise.
  int cents;
  // Zero for fixed prices, so each charge is the same until a raise. The electricity row has the
  // widest spread: 45 percent of 11000 cents is 4950 cents.
  int spread;            // percent variation from charge to charge (utilities)
  // The first row starts at 1549 and rises by 16 percent after 20 months, to about 1797 cents.
  int raisePercent;      // price change applied every `raiseEveryMonths`
  // Rows with 0 here also have a raisePercent of 0. Keep the two in step, and test for 0 before
  // dividing a number of months by this value.
  int raiseEveryMonths;  // 0: the price never changes
  // True for rent, childcare, insurance and the utilities other than the phone bill; the
  // subscriptions and memberships have false.
  bool fromChecking;
  // Must be spelled exactly like an id in defaultCategories or customCategories. Bills need both
  // tables: utilities is a default category, while software, fitness and childcare are custom
  // ones.
  const char* category;  // where the user files it
  // Smaller than endShare in every row, so each bill has a stretch in which it runs.
  int startShare;        // percent of the history before it starts
  // For a history of five years, 80 ends the bill after four years, and 100 lets it run to the
  // end.
  int endShare;          // percent of the history after which it is cancelled
};

// Some shares are matched with those of accountTemplates: rent ends at 40, just where the mortgage
// and the home property open, and the home cleaning starts there too. Change these numbers
// together, or the workspace will pay rent and a mortgage at once, or neither for a while.
inline constexpr Bill bills[] = {
    {"NETFLIX.COM", 4899, "ENTERTAINMENT_TV_AND_MOVIES", Cadence::monthly, 1549, 0, 16, 20, false,
     "subscriptions", 0, 100},
    {"SPOTIFY USA", 5815, "ENTERTAINMENT_MUSIC_AND_AUDIO", Cadence::monthly, 999, 0, 10, 18, false,
     "subscriptions", 0, 100},
    {"APPLE.COM/BILL 866-712-7753 CA", 5818, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES",
     Cadence::monthly, 299, 0, 0, 0, false, "subscriptions", 0, 100},
    {"APPLE.COM/BILL 866-712-7753 CA", 5818, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES",
     Cadence::monthly, 1099, 0, 0, 0, false, "subscriptions", 20, 100},
    {"HULU 877-8244858 CA", 4899, "ENTERTAINMENT_TV_AND_MOVIES", Cadence::monthly, 799, 0, 25, 14,
     false, "subscriptions", 10, 80},
    {"DISNEYPLUS 888-905-7888 CA", 4899, "ENTERTAINMENT_TV_AND_MOVIES", Cadence::monthly, 799, 0,
     40, 15, false, "subscriptions", 30, 100},
    {"GITHUB, INC. GITHUB.COM CA", 5817, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES",
     Cadence::monthly, 400, 0, 0, 0, false, "software", 0, 100},
    {"PATREON* MEMBERSHIP", 5818, "ENTERTAINMENT_OTHER_ENTERTAINMENT", Cadence::monthly, 500, 0, 0,
     0, false, "subscriptions", 20, 100},
    {"GOOGLE *YouTubePremium g.co/helppay#", 5815, "ENTERTAINMENT_TV_AND_MOVIES", Cadence::monthly,
     1199, 0, 16, 24, false, "subscriptions", 0, 100},
    {"OPENAI *CHATGPT SUBSCR", 5817, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES", Cadence::monthly,
     2000, 0, 0, 0, false, "software", 50, 100},
    {"ADOBE *CREATIVE CLOUD", 5817, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES", Cadence::monthly,
     5499, 0, 10, 12, false, "software", 0, 60},
    {"NYTIMES*NYTDIGITALSUBSCRIP", 5994, "GENERAL_MERCHANDISE_BOOKSTORES_AND_NEWSSTANDS",
     Cadence::weekly, 425, 0, 0, 0, false, "subscriptions", 0, 100},
    {"BLUE APRON", 5499, "FOOD_AND_DRINK_GROCERIES", Cadence::weekly, 5999, 8, 0, 0, false,
     "groceries", 20, 55},
    {"SQ *SPARKLE HOME CLEANING", 7349, "HOME_IMPROVEMENT_OTHER_HOME_IMPROVEMENT",
     Cadence::biweekly, 14000, 4, 5, 12, false, "home", 40, 100},
    {"PLANET FITNESS CLUB FEES", 7997, "PERSONAL_CARE_GYMS_AND_FITNESS_CENTERS", Cadence::monthly,
     2499, 0, 0, 0, false, "fitness", 0, 100},
    {"PLANET FITNESS ANNUAL FEE", 7997, "PERSONAL_CARE_GYMS_AND_FITNESS_CENTERS", Cadence::yearly,
     4900, 0, 0, 0, false, "fitness", 0, 100},
    {"AMAZON PRIME*2K4LZ81Q3", 5968, "GENERAL_MERCHANDISE_ONLINE_MARKETPLACES", Cadence::yearly,
     13900, 0, 7, 24, false, "subscriptions", 0, 100},
    {"COSTCO *ANNUAL RENEWAL", 5300, "GENERAL_MERCHANDISE_SUPERSTORES", Cadence::yearly, 6000, 0, 8,
     24, false, "shopping", 0, 100},
    {"DROPBOX*8QH3KZ2M7T", 5817, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES", Cadence::yearly, 11988,
     0, 0, 0, false, "software", 0, 100},
    {"MICROSOFT*365 FAMILY", 5817, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES", Cadence::yearly, 9999,
     0, 30, 36, false, "software", 0, 100},
    {"GEICO *AUTO", 6300, "GENERAL_SERVICES_INSURANCE", Cadence::monthly, 13200, 0, 12, 12, true,
     "insurance", 0, 100},
    {"STATE FARM INSURANCE", 6300, "GENERAL_SERVICES_INSURANCE", Cadence::quarterly, 4500, 0, 6, 12,
     true, "insurance", 0, 100},
    {"COMCAST CABLE COMM 800-COMCAST", 4899, "RENT_AND_UTILITIES_INTERNET_AND_CABLE",
     Cadence::monthly, 7999, 0, 12, 12, true, "utilities", 0, 100},
    {"PGANDE WEB ONLINE", 4900, "RENT_AND_UTILITIES_GAS_AND_ELECTRICITY", Cadence::monthly, 11000,
     45, 6, 12, true, "utilities", 0, 100},
    {"EAST BAY MUD WATER", 4900, "RENT_AND_UTILITIES_WATER", Cadence::monthly, 6800, 25, 5, 12,
     true, "utilities", 0, 100},
    {"VZWRLSS*APOCC VISB", 4814, "RENT_AND_UTILITIES_TELEPHONE", Cadence::monthly, 8500, 4, 8, 24,
     false, "utilities", 0, 100},
    {"AVALONBAY COMMUNITIES RENT WEB PMTS", 0, "RENT_AND_UTILITIES_RENT", Cadence::monthly, 345000,
     0, 4, 12, true, "home", 0, 40},
    {"BRIGHT HORIZONS TUITION", 8351, "GENERAL_SERVICES_CHILDCARE", Cadence::monthly, 185000, 0, 5,
     12, true, "childcare", 40, 100},
};

// makePurchases draws a position from merchantWeights_ and uses the same number for this table and
// for locations_. Both therefore have to follow the order of the rows.
struct Merchant {
  // Passed to add() unchanged for the purchase and its refund, while the description varies from
  // one purchase to the next.
  const char* name;          // the merchant's own name, as data providers report the payee
  // One alternative is picked for each purchase, and its placeholders are then filled in for the
  // place and day. The '|' is always a separator, so it can't be part of a description.
  const char* descriptions;  // bank descriptions, '|' between alternatives
  // The value 6011 also changes the amount: makePurchases rounds it down to a multiple of 2000
  // cents. Another row given this code would be rounded as well.
  int mcc;                   // 0 when card networks send none
  const char* plaidCategory;
  // The centre of the spread in amountAround, as a positive number; makePurchases negates the
  // result for the purchase. Whatever the median, the amount never falls below 99 cents.
  int medianCents;
  // Percent by which an amount can move either way. The first merchant has a median of 650 and a
  // spread of 40, which gives 600 to 1400 permille, or 390 to 910 cents, before the occasional
  // large basket. Above 85 the lowest draws fall under 150 permille, and amountAround replaces
  // them with 150 to 230.
  int spread;
  // Only the ratio between rows counts, and the weights need not add up to a round total. A
  // merchant with 70 is drawn about 70 times as often as one with 1, so raising one weight makes
  // all the others rarer.
  int weight;  // relative frequency
  // Allows a refund but doesn't promise one: a purchase has a 3.5 percent chance, and the refund
  // must fall 2 to 30 days later, no later than today or the account's closing day. Some budget
  // must also be left.
  bool refundable;
  // When the drawn account is of another kind, makePurchases moves the purchase to primary(). Set
  // on the two person-to-person payment rows and on cash withdrawals.
  bool debitOnly;        // paid from a checking account only
  // An id from the category tables, matched by its text. A refund is filed under the same category
  // as its purchase and differs in its Role.
  const char* category;  // where the user files it
};

// Placeholders: {n} store number, {n2} two digits, {city} city and state, {ref} reference,
// {restaurant}, {friend}, {date} MM/DD, {dow} weekday, {hour}.
inline constexpr Merchant merchants[] = {
    {"Blue Bottle Coffee", "SQ *BLUE BOTTLE COFFEE #{n} {city}", 5814, "FOOD_AND_DRINK_COFFEE", 650,
     40, 55, false, false, "coffee"},
    {"Starbucks", "STARBUCKS STORE {n} {city}|STARBUCKS {n} {city}", 5814, "FOOD_AND_DRINK_COFFEE",
     590, 45, 60, false, false, "coffee"},
    {"Philz Coffee", "TST* PHILZ COFFEE - {n} {city}", 5814, "FOOD_AND_DRINK_COFFEE", 620, 35, 25,
     false, false, "coffee"},
    {"Peet's Coffee", "PEETS #{n} {city}", 5814, "FOOD_AND_DRINK_COFFEE", 540, 40, 20, false, false,
     "coffee"},
    {"Trader Joe's", "TRADER JOE'S #{n} {city}|TRADER JOE S #{n} {city}", 5411,
     "FOOD_AND_DRINK_GROCERIES", 6400, 60, 45, false, false, "groceries"},
    {"Whole Foods Market", "WHOLEFDS #{n} {city}|WHOLE FOODS MKT #{n} {city}", 5411,
     "FOOD_AND_DRINK_GROCERIES", 8200, 70, 30, true, false, "groceries"},
    {"Safeway", "SAFEWAY #{n} {city}", 5411, "FOOD_AND_DRINK_GROCERIES", 5600, 70, 30, false, false,
     "groceries"},
    {"Costco", "COSTCO WHSE #{n} {city}", 5300, "GENERAL_MERCHANDISE_SUPERSTORES", 17800, 60, 12,
     true, false, "groceries"},
    {"Costco Gas", "COSTCO GAS #{n} {city}", 5542, "TRANSPORTATION_GAS", 5600, 35, 10, false, false,
     "gas"},
    {"Instacart", "INSTACART*{ref}|INSTACART", 5411, "FOOD_AND_DRINK_GROCERIES", 9800, 50, 10, true,
     false, "groceries"},
    {"Ferry Plaza Farmers Market", "SQ *FERRY PLAZA FARMERS {city}", 5499,
     "FOOD_AND_DRINK_GROCERIES", 3200, 50, 8, false, false, "groceries"},
    {"7-Eleven", "7-ELEVEN {n} {city}", 5499, "GENERAL_MERCHANDISE_CONVENIENCE_STORES", 850, 60, 12,
     false, false, "other"},
    {"Amazon", "AMAZON MKTPLACE PMTS|AMZN Mktp US*{ref}|Amazon.com*{ref}", 5942,
     "GENERAL_MERCHANDISE_ONLINE_MARKETPLACES", 3400, 90, 70, true, false, "shopping"},
    {"Target", "TARGET 000{n} {city}|TARGET.COM *", 5310, "GENERAL_MERCHANDISE_SUPERSTORES", 4600,
     70, 30, true, false, "shopping"},
    {"Walmart", "WAL-MART #{n} {city}|WALMART.COM", 5311, "GENERAL_MERCHANDISE_SUPERSTORES", 3900,
     70, 15, true, false, "shopping"},
    {"Best Buy", "BEST BUY {n} {city}", 5732, "GENERAL_MERCHANDISE_ELECTRONICS", 12900, 90, 5, true,
     false, "electronics"},
    {"Apple Store", "APPLE STORE #R{n} {city}", 5732, "GENERAL_MERCHANDISE_ELECTRONICS", 14900, 100,
     3, true, false, "electronics"},
    {"Etsy", "ETSY.COM - {ref}|ETSY, INC.", 5999, "GENERAL_MERCHANDISE_OTHER_GENERAL_MERCHANDISE",
     3100, 60, 6, true, false, "gifts"},
    {"eBay", "PAYPAL *EBAY|EBAY O*{ref}", 5999, "GENERAL_MERCHANDISE_ONLINE_MARKETPLACES", 2900, 80,
     5, true, false, "shopping"},
    {"Uniqlo", "UNIQLO USA {city}", 5651, "GENERAL_MERCHANDISE_CLOTHING_AND_ACCESSORIES", 6900, 60,
     5, true, false, "shopping"},
    {"Nordstrom", "NORDSTROM #{n} {city}", 5651, "GENERAL_MERCHANDISE_CLOTHING_AND_ACCESSORIES",
     11200, 80, 4, true, false, "shopping"},
    {"REI", "REI #{n} {city}", 5941, "GENERAL_MERCHANDISE_SPORTING_GOODS", 8700, 80, 4, true, false,
     "shopping"},
    {"Sephora", "SEPHORA #{n} {city}", 5977, "PERSONAL_CARE_OTHER_PERSONAL_CARE", 5400, 60, 5, true,
     false, "personal-care"},
    {"Shell", "SHELL OIL {n} {city}|SHELL SERVICE STATION", 5541, "TRANSPORTATION_GAS", 5100, 35,
     20, false, false, "gas"},
    {"Chevron", "CHEVRON {n} {city}|CHEVRON 00{n}", 5542, "TRANSPORTATION_GAS", 5400, 35, 16, false,
     false, "gas"},
    {"Uber", "UBER *TRIP HELP.UBER.COM CA|UBER   *TRIP", 4121,
     "TRANSPORTATION_TAXIS_AND_RIDE_SHARES", 1900, 70, 30, true, false, "transport"},
    {"Lyft", "LYFT   *RIDE {dow} {hour}PM", 4121, "TRANSPORTATION_TAXIS_AND_RIDE_SHARES", 1700, 70,
     14, false, false, "transport"},
    {"Clipper", "CLIPPER SERVICE CONCORD CA", 4111, "TRANSPORTATION_PUBLIC_TRANSIT", 2000, 30, 10,
     false, false, "transport"},
    {"SFMTA", "SFMTA PARKING METERS|SFMTA PAYBYPHONE", 7523, "TRANSPORTATION_PARKING", 450, 50, 10,
     false, false, "parking"},
    {"Lime", "LIME*RIDE {ref}", 4121, "TRANSPORTATION_BIKES_AND_SCOOTERS", 600, 50, 6, false, false,
     "transport"},
    {"Uber Eats", "UBER EATS HELP.UBER.COM CA|UBER *EATS", 5812, "FOOD_AND_DRINK_RESTAURANT", 3200,
     50, 22, true, false, "dining"},
    {"DoorDash", "DOORDASH*{restaurant}|DD *DOORDASH {restaurant}", 5812,
     "FOOD_AND_DRINK_RESTAURANT", 3600, 50, 22, true, false, "dining"},
    {"Chipotle", "CHIPOTLE {n} {city}|CHIPOTLE ONLINE", 5814, "FOOD_AND_DRINK_FAST_FOOD", 1450, 30,
     20, false, false, "dining"},
    {"Sweetgreen", "SWEETGREEN {city}", 5812, "FOOD_AND_DRINK_RESTAURANT", 1650, 25, 18, false,
     false, "dining"},
    {"Joe's Pizza", "TST* JOES PIZZA {n2}", 5812, "FOOD_AND_DRINK_RESTAURANT", 2800, 40, 10, false,
     false, "dining"},
    {"Tacos El Gordo", "SQ *TACOS EL GORDO {city}", 5812, "FOOD_AND_DRINK_RESTAURANT", 2200, 40, 10,
     false, false, "dining"},
    {"Nopa", "TST* NOPA {city}", 5812, "FOOD_AND_DRINK_RESTAURANT", 9800, 50, 6, false, false,
     "dining"},
    {"The Rickhouse", "TST* THE RICKHOUSE BAR {city}", 5813, "FOOD_AND_DRINK_BEER_WINE_AND_LIQUOR",
     4200, 60, 8, false, false, "bars"},
    {"Zuni Cafe", "ZUNI CAFE {city}", 5812, "FOOD_AND_DRINK_RESTAURANT", 12000, 50, 4, false, false,
     "dining"},
    {"CVS Pharmacy", "CVS/PHARMACY #{n} {city}", 5912, "MEDICAL_PHARMACIES_AND_SUPPLEMENTS", 2300,
     70, 14, true, false, "health"},
    {"Walgreens", "WALGREENS #{n} {city}|WALGREENS STORE {n}", 5912,
     "MEDICAL_PHARMACIES_AND_SUPPLEMENTS", 1900, 70, 10, true, false, "health"},
    {"Kaiser Permanente", "KAISER PERMANENTE {city}", 8011, "MEDICAL_PRIMARY_CARE", 4000, 80, 4,
     false, false, "medical"},
    {"Bright Smiles Dental", "BRIGHT SMILES DENTAL", 8021, "MEDICAL_DENTAL_CARE", 18000, 60, 1,
     false, false, "medical"},
    {"The Home Depot", "THE HOME DEPOT #{n} {city}|HOMEDEPOT.COM", 5200,
     "HOME_IMPROVEMENT_HARDWARE", 7400, 90, 8, true, false, "house-projects"},
    {"Lowe's", "LOWE'S #{n} {city}", 5200, "HOME_IMPROVEMENT_HARDWARE", 6900, 90, 5, true, false,
     "house-projects"},
    {"IKEA", "IKEA {city}|IKEA US EAST ONLINE", 5712, "HOME_IMPROVEMENT_FURNITURE", 16500, 100, 3,
     true, false, "home"},
    {"Chewy", "CHEWY.COM", 5995, "GENERAL_MERCHANDISE_PET_SUPPLIES", 6800, 40, 6, true, false,
     "pets"},
    {"Fade Factory", "SQ *FADE FACTORY {city}", 7241, "PERSONAL_CARE_HAIR_AND_BEAUTY", 4500, 20, 4,
     false, false, "personal-care"},
    {"AMC Theatres", "AMC {n} ONLINE|AMC THEATRES {city}", 7832, "ENTERTAINMENT_TV_AND_MOVIES",
     3400, 50, 6, true, false, "entertainment"},
    {"Steam", "STEAMGAMES.COM 4259522985 WA|STEAM PURCHASE", 5816, "ENTERTAINMENT_VIDEO_GAMES",
     2400, 70, 6, true, false, "entertainment"},
    {"Ticketmaster", "TICKETMASTER *{ref}", 7922,
     "ENTERTAINMENT_SPORTING_EVENTS_AMUSEMENT_PARKS_AND_MUSEUMS", 14500, 80, 2, true, false,
     "entertainment"},
    {"Delta Air Lines", "DELTA AIR LINES {ref} ATLANTA", 3058, "TRAVEL_FLIGHTS", 38000, 60, 2, true,
     false, "travel"},
    {"United Airlines", "UNITED {ref} 800-932-2732 TX", 3000, "TRAVEL_FLIGHTS", 42000, 60, 2, true,
     false, "travel"},
    {"Marriott", "MARRIOTT {city}|COURTYARD BY MARRIOTT {city}", 3509, "TRAVEL_LODGING", 46000, 60,
     2, true, false, "travel"},
    {"Airbnb", "AIRBNB * HM{ref}", 4722, "TRAVEL_LODGING", 52000, 70, 2, true, false, "travel"},
    {"Bookshop", "BOOKSHOP.ORG", 5942, "GENERAL_MERCHANDISE_BOOKSTORES_AND_NEWSSTANDS", 2600, 50, 4,
     true, false, "education"},
    {"Red Cross", "AMERICAN RED CROSS DONATION", 8398, "GENERAL_SERVICES_OTHER_GENERAL_SERVICES",
     5000, 60, 1, false, false, "charity"},
    {"Venmo", "VENMO *{friend}", 0, "TRANSFER_OUT_ACCOUNT_TRANSFER", 3000, 80, 8, false, true,
     "other"},
    {"Zelle", "ZELLE TO {friend} ON {date} REF # {ref}", 0, "TRANSFER_OUT_ACCOUNT_TRANSFER", 6000,
     90, 4, false, true, "other"},
    {"ATM", "ATM WITHDRAWAL {n} {city}|NON-CHASE ATM WITHDRAW {n}", 6011, "TRANSFER_OUT_WITHDRAWAL",
     8000, 60, 4, false, true, "other"},
};

// City and state form one string because {city} stands for both. Several names contain spaces, so
// the state is the part after the last space and not the second word.
inline constexpr const char* cities[] = {
    "OAKLAND CA", "SAN FRANCISCO CA", "BERKELEY CA", "SEATTLE WA",    "BROOKLYN NY",
    "AUSTIN TX",  "PORTLAND OR",      "DENVER CO",   "EMERYVILLE CA", "SAN JOSE CA"};
// Fills {restaurant}, which only the delivery merchant with two description forms uses. Two of
// these names are also merchants in their own right, so finding one in a description doesn't prove
// which merchant was paid.
inline constexpr const char* restaurants[] = {"CHIPOTLE",         "SWEETGREEN",      "SUSHI RAN",
                                              "PIZZERIA DELFINA", "BURMA SUPERSTAR", "SHAKE SHACK",
                                              "HALAL GUYS",       "TARTINE"};
// Fills {friend} in the two person-to-person payment rows, in capitals like the bank text around
// it.
inline constexpr const char* friends[] = {"JORDAN LEE",   "PRIYA SHAH",   "ALEX KIM",
                                          "MARIA GARCIA", "CHRIS NGUYEN", "TAYLOR BROWN",
                                          "SAM OKAFOR",   "DANA COHEN"};
// Sunday comes first, so the index runs from 0 for Sunday to 6 for Saturday, the same numbering as
// tm_wday in the C library. Another order would print the wrong {dow} for a day.
inline constexpr const char* weekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// One category as the user sees it. Both category tables share this type, so a default and a
// custom category differ only in the array they stand in.
struct CategoryDef {
  // The key that bills, merchants and expenseCategoryIDs repeat as text. It is unique across both
  // tables, and a new category must keep it so.
  const char* id;
  // For display only and not always the id with a capital letter: the id transfer has the name
  // Transfers, and house-projects becomes House projects.
  const char* name;
  // The name of an icon, not a character to print. The emoji is a separate field.
  const char* symbol;
  // The default categories use essentials, lifestyle, income and transfers; the custom ones add
  // family and personal. No table here defines the groups, so a misspelt one would simply look
  // like a new group.
  const char* groupID;
  // An index from 0 to 5 and not a colour value. Categories share indexes, so a colour doesn't
  // identify a category.
  int colorIndex;
  // One of the texts expense, income and transfer. It has nothing to do with the enum Kind, which
  // describes accounts.
  const char* kind;
  // One emoji can take two code points: the coffee cup is followed by the variation selector
  // U+FE0F. Copy the whole string and don't cut it after the first character.
  const char* emoji;  // nullptr: absent
  // An int because a bool can't hold the third state. Compare with -1 first, since -1 converts to
  // true. Three custom rows set it: house-projects and taxes to 0, and childcare to 1.
  int fixed;          // -1 absent, 0 false, 1 true
};

// These ids alone don't cover the bills and merchants above, which also use custom ones such as
// coffee, parking and software. The only category of the transfer kind is here, in the last row.
inline constexpr CategoryDef defaultCategories[] = {
    {"groceries", "Groceries", "cart", "essentials", 0, "expense", nullptr, -1},
    {"home", "Home", "house", "essentials", 2, "expense", nullptr, -1},
    {"utilities", "Utilities", "bolt", "essentials", 3, "expense", nullptr, -1},
    {"gas", "Gas", "fuelpump", "essentials", 3, "expense", nullptr, -1},
    {"transport", "Transport", "car", "essentials", 2, "expense", nullptr, -1},
    {"health", "Health", "cross.case", "essentials", 4, "expense", nullptr, -1},
    {"insurance", "Insurance", "shield", "essentials", 5, "expense", nullptr, -1},
    {"dining", "Dining", "fork.knife", "lifestyle", 1, "expense", nullptr, -1},
    {"shopping", "Shopping", "bag", "lifestyle", 4, "expense", nullptr, -1},
    {"subscriptions", "Subscriptions", "repeat", "lifestyle", 4, "expense", nullptr, -1},
    {"entertainment", "Entertainment", "ticket", "lifestyle", 2, "expense", nullptr, -1},
    {"travel", "Travel", "airplane", "lifestyle", 2, "expense", nullptr, -1},
    {"other", "Other", "square.grid.2x2", "lifestyle", 5, "expense", nullptr, -1},
    {"income", "Income", "arrow.down.circle", "income", 1, "income", nullptr, -1},
    {"transfer", "Transfers", "arrow.left.arrow.right", "transfers", 5, "transfer", nullptr, -1},
};

// A power user's own categories.
inline constexpr CategoryDef customCategories[] = {
    {"coffee", "Coffee", "cup.and.saucer", "lifestyle", 1, "expense", "\u2615\uFE0F", -1},
    {"bars", "Bars", "wineglass", "lifestyle", 1, "expense", "\U0001F377", -1},
    {"electronics", "Electronics", "desktopcomputer", "lifestyle", 4, "expense", nullptr, -1},
    {"software", "Software", "app.badge", "lifestyle", 4, "expense", "\U0001F4F1", -1},
    {"parking", "Parking", "parkingsign", "essentials", 2, "expense", nullptr, -1},
    {"medical", "Medical", "stethoscope", "essentials", 4, "expense", "\U0001F48A", -1},
    {"house-projects", "House projects", "hammer", "essentials", 0, "expense", "\U0001F527", 0},
    {"car", "Car", "car.fill", "essentials", 2, "expense", nullptr, -1},
    {"taxes", "Taxes", "building.columns", "essentials", 5, "expense", "\U0001F9FE", 0},
    {"pets", "Pets", "pawprint", "family", 3, "expense", "\U0001F436", -1},
    {"childcare", "Childcare", "figure.and.child.holdinghands", "family", 2, "expense", nullptr, 1},
    {"kids", "Kids", "teddybear", "family", 4, "expense", "\U0001F476", -1},
    {"gifts", "Gifts", "gift", "personal", 0, "expense", "\U0001F381", -1},
    {"fitness", "Fitness", "dumbbell", "personal", 1, "expense", "\U0001F3CB\uFE0F", -1},
    {"personal-care", "Personal care", "scissors", "personal", 3, "expense", "\U0001F487", -1},
    {"education", "Education", "book", "personal", 2, "expense", "\U0001F4DA", -1},
    {"charity", "Charity", "heart", "personal", 5, "expense", "", -1},
    {"side-income", "Side income", "briefcase", "income", 1, "income", "\U0001F4BC", -1},
    {"reimbursements", "Reimbursements", "arrow.uturn.backward", "income", 2, "income", nullptr,
     -1},
    {"investment-income", "Investment income", "chart.line.uptrend.xyaxis", "income", 3, "income",
     nullptr, -1},
};

// A hand-kept list of the ids whose kind is expense: 13 from defaultCategories and then 17 from
// customCategories, both in table order. Income and transfer ids are left out. A new expense
// category has to be added here as well, or a draw from this list will never give it.
inline constexpr const char* expenseCategoryIDs[] = {
    "groceries", "home",           "utilities", "gas",           "transport",     "health",
    "insurance", "dining",         "shopping",  "subscriptions", "entertainment", "travel",
    "other",     "coffee",         "bars",      "electronics",   "software",      "parking",
    "medical",   "house-projects", "car",       "taxes",         "pets",          "childcare",
    "kids",      "gifts",          "fitness",   "personal-care", "education",     "charity"};

// Names a user might type over the original one. One of them is the same as a merchant's name, so
// an edited name can't be told from an imported one by its text.
inline constexpr const char* editNames[] = {"Coffee with Sam",   "Groceries for the party",
                                            "Birthday dinner",   "Anniversary dinner",
                                            "Work lunch",        "Camping gear",
                                            "Mom's gift",        "Vet visit",
                                            "Concert tickets",   "Team offsite",
                                            "New running shoes", "Dentist",
                                            "Weekend in Tahoe",  "Trader Joe's",
                                            "Costco run",        "Date night",
                                            "Kids' soccer fees", "Office chair",
                                            "Flight home",       "Wedding gift"};
// There are 12 notes but 20 names, so the two lists are not pairs and one index can't serve both.
inline constexpr const char* editNotes[] = {"Split with Alex",
                                            "Reimbursed by work",
                                            "Return window ends in 30 days",
                                            "Tax deductible",
                                            "Gift for Mom",
                                            "Paid back via Venmo",
                                            "Client dinner",
                                            "Warranty until 2028",
                                            "Shared with roommate",
                                            "Check the receipt",
                                            "",
                                            "Half of this was for the office"};
// Tags are free text and separate from categories, even where the words agree: kids and medical
// are also category ids. Case counts, so the tag Travel is not the same string as the category id
// travel.
inline constexpr const char* tagChoices[] = {"tax-2024",    "tax-2025", "tax-2026", "reimbursable",
                                             "vacation",    "business", "gift",     "kids",
                                             "home-office", "shared",   "medical",  "Travel"};
// Repeated on purpose as a simple weighting. An even draw over the six entries, as Random::pick
// makes, gives the laptop half the time, the phone a third and the last name a sixth. Removing the
// duplicates would make all three equally likely.
inline constexpr const char* devices[] = {"Sam's MacBook Pro", "Sam's MacBook Pro",
                                          "Sam's MacBook Pro", "Sam's iPhone",
                                          "Sam's iPhone",      "Mac"};

// Shared by funds and coins. It holds only a unit price; the quantity is not part of the table.
struct HoldingDef {
  // The last two funds have none, so test for nullptr before making a std::string from it. The
  // name is set in every row and can stand in as a label.
  const char* symbol;  // nullptr: none
  const char* name;
  // Price of one unit in cents, so 29850 is $298.50. Widen to 64 bits before multiplying by a
  // quantity: at 10245000 cents a coin, 210 coins come to 2151450000, more than a 32-bit int can
  // hold.
  int priceCents;
};

// Prices range from 100 cents for the money market fund to 45120, so the same amount of money buys
// very different numbers of shares.
inline constexpr HoldingDef funds[] = {
    {"VTI", "Vanguard Total Stock Market ETF", 29850},
    {"VXUS", "Vanguard Total International Stock ETF", 6540},
    {"BND", "Vanguard Total Bond Market ETF", 7320},
    {"FXAIX", "Fidelity 500 Index Fund", 21075},
    {"FTIHX", "Fidelity Total International Index Fund", 1488},
    {"AAPL", "Apple Inc.", 24310},
    {"MSFT", "Microsoft Corporation", 45120},
    {"NVDA", "NVIDIA Corporation", 18760},
    {"AMZN", "Amazon.com, Inc.", 22840},
    {"GOOGL", "Alphabet Inc. Class A", 19930},
    {"SCHD", "Schwab US Dividend Equity ETF", 2841},
    {"SPAXX", "Fidelity Government Money Market", 100},
    {nullptr, "Target Date 2055 Trust", 5412},
    {nullptr, "Stable Value Fund", 1000},
};

// Every row has a symbol, and the name of each crypto account in accountTemplates begins with one
// of them. A new kind of wallet there needs its coin here to keep that match.
inline constexpr HoldingDef coins[] = {
    {"BTC", "Bitcoin", 10245000},
    {"ETH", "Ethereum", 398000},
    {"USDC", "USD Coin", 100},
    {"SOL", "Solana", 23100},
};

}  // namespace vellamor::bench::generator
