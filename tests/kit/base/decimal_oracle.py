#!/usr/bin/env python3
"""Expected Decimal results from Python's decimal module, for DecimalOracleTest.

Prints one case per line, fields separated by single spaces:

  add|sub|mul|div A B RESULT     RESULT is "error" or: PLAIN COEFFICIENT EXPONENT
  rnd A SCALE RESULT
  cmp A B ORDER                  ORDER is -1, 0 or 1
  dbl A DOUBLE                   repr of float(A)
  txt TEXT RESULT                TEXT read with 38 digits, halves to even

PLAIN is the plain notation ("f" format, a zero never signed); COEFFICIENT is signed.
The last line is "end N" with N the number of cases. A fixed seed keeps the cases
identical from run to run.
"""

import decimal
import random
import sys

D = decimal.Decimal
CTX = decimal.Context(prec=38, rounding=decimal.ROUND_HALF_EVEN, Emax=999999, Emin=-999999,
                      traps=[decimal.InvalidOperation, decimal.DivisionByZero, decimal.Overflow])

rng = random.Random(0x5EED_DEC)


def decimal_from(sign, coefficient, exponent):
    return D(f"{'-' if sign else ''}{coefficient}E{exponent}")


def random_coefficient(max_digits=38):
    digits = rng.randint(1, max_digits)
    return rng.randrange(10 ** (digits - 1) if digits > 1 else 0, 10 ** digits)


def operand():
    kind = rng.random()
    sign = rng.randint(0, 1)
    if kind < 0.35:  # money-like
        return decimal_from(sign, rng.randint(0, 10 ** rng.randint(1, 9)), rng.choice([-2, -2, -2, -1, 0]))
    if kind < 0.60:  # many digits, any exponent
        return decimal_from(sign, random_coefficient(), rng.randint(-60, 60))
    if kind < 0.67:  # zero
        return decimal_from(sign, 0, rng.randint(-60, 60))
    if kind < 0.80:  # boundaries and halves
        coefficient = rng.choice([
            10 ** 38 - 1, 10 ** 37, 10 ** rng.randint(0, 37), 5 * 10 ** rng.randint(0, 37),
            rng.randrange(10 ** 36) * 10 + 5, 1, 2, 3, 7, 9, 10 ** 19 - 1, 2 ** 63, 2 ** 64 + 1,
        ])
        return decimal_from(sign, coefficient, rng.randint(-60, 60))
    if kind < 0.90:  # trailing zeros
        coefficient = rng.randrange(1, 10 ** rng.randint(1, 19)) * 10 ** rng.randint(0, 18)
        return decimal_from(sign, coefficient, rng.randint(-20, 20))
    # extreme exponents
    return decimal_from(sign, random_coefficient(), rng.choice([-1, 1]) * rng.randint(50, 60))


def pair():
    a, b = operand(), operand()
    roll = rng.random()
    if roll < 0.15:  # same exponent
        b = decimal_from(b.as_tuple().sign, int(''.join(map(str, b.as_tuple().digits))), a.as_tuple().exponent)
    elif roll < 0.25:  # close in value
        b = CTX.add(a, decimal_from(rng.randint(0, 1), rng.randint(0, 99), a.as_tuple().exponent))
    return a, b


def plain(d):
    text = format(d, 'f')
    return text[1:] if d.is_zero() and text.startswith('-') else text


def result(d):
    t = d.as_tuple()
    coefficient = int(''.join(map(str, t.digits)))
    return f"{plain(d)} {-coefficient if t.sign else coefficient} {t.exponent}"


def guarded(compute):
    try:
        return result(compute())
    except (decimal.InvalidOperation, decimal.DivisionByZero):
        return "error"


lines = []


def emit(*fields):
    lines.append(' '.join(str(f) for f in fields))


OPERATIONS = [("add", CTX.add), ("sub", CTX.subtract), ("mul", CTX.multiply), ("div", CTX.divide)]
for name, function in OPERATIONS:
    for _ in range(1500):
        a, b = pair()
        if name == "div" and rng.random() < 0.01:
            b = decimal_from(0, 0, rng.randint(-3, 3))
        emit(name, a, b, guarded(lambda: function(a, b)))

for _ in range(1500):
    a = operand()
    scale = rng.randint(0, 4)
    if rng.random() < 0.3:  # a tie at the rounding digit
        a = decimal_from(rng.randint(0, 1), rng.randrange(10 ** rng.randint(0, 6)) * 10 + 5, -scale - 1)
    emit("rnd", a, scale, guarded(lambda: a.quantize(D((0, (1,), -scale)), context=CTX)))

for _ in range(1000):
    a, b = pair()
    roll = rng.random()
    if roll < 0.3:  # same value, more trailing zeros
        t = a.as_tuple()
        digits = len(t.digits)
        extra = rng.randint(0, 38 - digits) if digits < 38 else 0
        b = decimal_from(t.sign, int(''.join(map(str, t.digits))) * 10 ** extra, t.exponent - extra)
    emit("cmp", a, b, (a > b) - (a < b))

for _ in range(1000):
    a = operand()
    emit("dbl", a, repr(float(str(a))))


def random_text():
    roll = rng.random()
    if roll < 0.3:
        return str(operand())
    if roll < 0.5:
        return plain(operand())
    sign = rng.choice(["", "", "-", "+"])
    integer = ''.join(rng.choice("0123456789") for _ in range(rng.randint(0, 45)))
    fraction = ''.join(rng.choice("0123456789") for _ in range(rng.randint(0, 45)))
    if rng.random() < 0.3:  # runs of nines and fives exercise the carry and tie rules
        integer = rng.choice(["9", "5", "0"]) * len(integer)
        fraction = rng.choice(["9", "5", "0", "50", "49"]) * (len(fraction) // 2)
    if not integer and not fraction:
        integer = "0"
    text = sign + integer
    if fraction or rng.random() < 0.2:
        text += "." + fraction
    if rng.random() < 0.3:
        text += rng.choice(["e", "E"]) + rng.choice(["", "+", "-"]) + str(rng.randint(0, 40))
    return text


for _ in range(1500):
    text = random_text()
    emit("txt", text, guarded(lambda: CTX.create_decimal(text)))

lines.append(f"end {len(lines)}")
sys.stdout.write('\n'.join(lines) + '\n')
